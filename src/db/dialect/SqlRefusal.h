#pragma once

#include "SqlTokenizer.h"

// What a translator cannot carry to the other engine faithfully is refused with a clear error,
// never run as something else: the statement fails as SQL Server fails a statement it cannot parse.
// The refusal is a ProviderFailure, so the connection reports it like any engine error.
namespace SqlRefusal {

// Deepest nesting of parentheses and CASE expressions a statement may have. SQL Server itself
// allows ten nested CASE levels; the suite writes a handful. Past it, the translators (which work
// level by level, recursively) refuse the statement instead of exhausting the stack.
inline constexpr int MaxNesting = 200;

// Native 102 (syntax), with a description that names the construct.
[[noreturn]] void refuse(const QString &construct);
// Native 191, SQL Server's "nested too deeply", when the tokens nest deeper than MaxNesting.
void checkNesting(const QList<SqlToken> &tokens);

} // namespace SqlRefusal
