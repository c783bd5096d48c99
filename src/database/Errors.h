#pragma once

#include <QString>
#include <exception>
#include <string>

namespace mirvo {

// An error whose text is what the operator sees.
class Error : public std::exception
{
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A refusal that has already shown its own message: the caller stops without a second one.
class SilentAbort : public Error
{
public:
    SilentAbort() : Error(QStringLiteral("Operação cancelada.")) {}
};

namespace db {

// An error raised by the database engine or by this layer; the text carries the engine's message.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

// A lock another session held for longer than the connection waits (ConnectionSettings::lockWait): the
// other station's save is still running and the operator tries again.
class LockTimeout : public DatabaseError
{
public:
    LockTimeout()
        : DatabaseError(QStringLiteral("Outra estação está gravando neste momento; tente novamente (F9)."))
    {
    }
};

} // namespace db
} // namespace mirvo
