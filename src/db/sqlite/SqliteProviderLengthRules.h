#pragma once

struct sqlite3;

// SQLite does not enforce declared text lengths; SQL Server refuses longer text with error 8152.
// For every table with char/varchar(n) columns the connection keeps two TEMP triggers (they live
// in this connection only, the file is untouched) that abort an INSERT or UPDATE storing a longer
// text. They are rebuilt when the connection opens and after it changes the schema.
namespace SqliteProviderLengthRules {

void install(sqlite3 *db);

} // namespace SqliteProviderLengthRules
