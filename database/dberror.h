#pragma once
// Errors of the database layer. Everything that fails in a connection, query or dataset
// is thrown as EDatabaseError with a readable message (the driver's text included, bound
// values never).
#include <QString>
#include "foundation/sourcelocation.h"

#include "foundation/uErrMessages.h"

namespace vorak {

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message, SourceLocation where = SourceLocation::current())
        : Exception(message, where) {}
    QString Message() const { return message(); }
};

// The user cancelled the login prompt of a connection.
class ELoginCancelled : public EDatabaseError {
public:
    explicit ELoginCancelled(const QString& message, SourceLocation where = SourceLocation::current())
        : EDatabaseError(message, where) {}
};

}  // namespace vorak
