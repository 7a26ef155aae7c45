#pragma once

#include <QString>

// What a statement says in its own words: keywords and names, never the contents of its quoted
// texts, quoted or bracketed names and comments. A reply typed into a statement's text must not
// change how the statement is handled.
namespace StatementWords {

// A keyword or plain name of the statement equals `word` (letter case ignored).
bool hasWord(const QString &sql, const QString &word);
// A keyword or plain name of the statement contains `part` ("MV_ASIENTOS" in "@Admin_MV_ASIENTOS").
bool hasWordContaining(const QString &sql, const QString &part);
// The statement begins, ends or names a transaction (BEGIN TRAN, COMMIT, ROLLBACK TRANSACTION ...):
// a repeat after a dropped connection would run it outside the transaction it belonged to.
bool isTransactionCommand(const QString &sql);
// A name carries the "@Admin_" marker, with which a statement names a base object.
bool hasAdminMarker(const QString &sql);
// The "@Admin_" marker removed from every name that carries it; the rest stays as written.
QString withoutAdminMarker(const QString &sql);

} // namespace StatementWords
