#pragma once

// The texts every reader of a typed number meets in the tests: none of them
// is a number any field may take. The locale reads "nan" and the
// infinities as numbers, so each reader must refuse them itself.

#include <QStringList>

namespace HostileNumbers {

inline QStringList notNumbers()
{
    return {QStringLiteral("nan"),   QStringLiteral("NaN"), QStringLiteral("inf"), QStringLiteral("-inf"),
            QStringLiteral("1e400"), QStringLiteral("12a"), QStringLiteral("abc")};
}

} // namespace HostileNumbers
