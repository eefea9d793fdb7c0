#pragma once

// The process-wide store of the user's equation templates.
// Stand-in until the template library lands: it has no database yet.
class EquationTemplateStore
{
public:
    static EquationTemplateStore &instance();

    // Opens or creates the template database; true when the store is ready.
    bool initialize();

    // Closes the database and opens the one of the current interface language.
    void resetConnection();

private:
    EquationTemplateStore() = default;
};
