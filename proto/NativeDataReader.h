#pragma once
// The one entry point for native equation data from outside the process
// (clipboard, office records, templates, conversion services).
//
// Every node's message travels packed in an Any, and each unpack starts
// protobuf's own recursion limit afresh; code that reads the tree recursively
// would follow hostile data as deep as it goes and overflow the stack, and
// since each unpack copies everything below it, deep data also multiplies
// its size in memory. This reader parses the root and then walks the whole
// tree in wire form, without recursion or copies, refusing data that nests
// deeper, holds more nodes or would unpack to more bytes than the limits.
// Nodes that cannot be unpacked are not errors here: the phrase readers skip
// them. After a successful check, recursive readers are safe.

#include "proto/NativeDataKinds.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace NativeData {

struct ReadLimits {
  int maxDepth = 100;             // nested Views, the root counting as 1
  std::size_t maxNodes = 1000000; // Views in the whole tree
  std::size_t maxUnpackedBytes = std::size_t(256) << 20;  // packed bytes of all nodes together
};

enum class ReadError { None, Malformed, TooDeep, TooManyNodes, TooLarge };

struct ReadResult {
  ReadError error = ReadError::None;
  std::string message;  // for the user; empty when there is no error
  explicit operator bool() const { return error == ReadError::None; }
};

// Parses `bytes` as a View into `root` and checks the tree. On failure `root`
// is cleared: partial results are never handed out.
ReadResult parseNativeData(std::string_view bytes, EquationModel::View& root, const ReadLimits& limits = {});

// Checks a tree that is already parsed (for example one taken from a record).
ReadResult checkNativeData(const EquationModel::View& root, const ReadLimits& limits = {});

}  // namespace NativeData
