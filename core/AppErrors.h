#pragma once

#include <QString>
#include <exception>
#include <string>

// The one exception type the program raises: a message a user can act on, plus optional
// details (usually the raw output of an outside tool) kept apart from the message.
class EAppError : public std::exception {
public:
    explicit EAppError(QString message, QString details = {})
        : fMessage(std::move(message)), fDetails(std::move(details)), fUtf8(fMessage.toStdString()) {}

    const QString &message() const noexcept { return fMessage; }
    const QString &details() const noexcept { return fDetails; }
    const char *what() const noexcept override { return fUtf8.c_str(); }

private:
    QString fMessage;
    QString fDetails;
    std::string fUtf8;
};

// Raised when the user cancelled long work; callers tell it apart from a failure.
class ECancelled : public EAppError {
public:
    using EAppError::EAppError;
};
