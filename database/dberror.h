#pragma once
// Errors of the database layer. Everything that fails in a connection, query or dataset
// is thrown as EDatabaseError with a readable message (the driver's text included).
#include <QString>
#include <stdexcept>

namespace vorak {

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

}  // namespace vorak
