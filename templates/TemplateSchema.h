/*
 * Defines a SQLite store of two tables: groups, whose names are unique within a mode, and
 * templates, which each belong to one group.
 */
#pragma once

// Statement texts of the template database; every value in them is bound.

namespace templateschema {

inline constexpr int kVersion = 1;

inline constexpr const char *kCreateGroupTable =
    "CREATE TABLE IF NOT EXISTS EquationTemplateGroup (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT "
    "NULL,mode INTEGER NOT NULL,UNIQUE (mode, name));";
// SQLite carries out the cascade only on a connection with foreign_keys switched on.
inline constexpr const char *kCreateTemplateTable =
    "CREATE TABLE IF NOT EXISTS EquationTemplateTable (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT "
    "NULL,image BLOB,data BLOB NOT NULL,groupId INTEGER NOT NULL,FOREIGN KEY (groupId) REFERENCES "
    "EquationTemplateGroup(id) ON DELETE CASCADE);";
// The number repeats kVersion; change the two together.
inline constexpr const char *kStampVersion = "PRAGMA user_version = 1";

inline constexpr const char *kGroupTable = "EquationTemplateGroup";
inline constexpr const char *kTemplateTable = "EquationTemplateTable";

} // namespace templateschema
