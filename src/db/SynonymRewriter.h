#pragma once

#include <QString>

// Rewrites a statement so that a user who is not an administrator reads the "SS_" synonyms of the
// confidential tables and views, and removes the "@Admin_" marker that names a base object.
namespace SynonymRewriter {

QString rewrite(const QString &sql, bool esAdmin, bool confidencialidad);

} // namespace SynonymRewriter
