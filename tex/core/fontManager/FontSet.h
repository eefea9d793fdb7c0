#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fontManager {

using FontLoader = std::function<void()>;

// A set of fonts whose metrics are compiled into the program.
class FontSet {
public:
    virtual ~FontSet() = default;
    virtual std::vector<std::pair<std::string, FontLoader>> loaders() const = 0;

    // Registers every name first, then runs the loaders, both in list order, so
    // a loader may look up the id of any font of the set.
    void registerAll() const;
};

}  // namespace fontManager
