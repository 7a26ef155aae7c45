#pragma once

#include <QString>
#include <exception>

// A failure as the suite's procedures see it: number, description and the component that raised it.
// Thrown by the data-access layer and the procedures; caught by the step runner (StepRunner.h).
class Failure : public std::exception
{
public:
    Failure() = default;
    Failure(qint32 number, QString description, QString source = {})
        : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
          m_what(m_description.toUtf8())
    {
    }

    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const char *what() const noexcept override { return m_what.constData(); }

    // Well-known numbers.
    static constexpr qint32 InvalidProcedureCall = 5;
    static constexpr qint32 ProviderFailure = -2147467259; // 0x80004005
    static constexpr qint32 ObjectClosed = 3704;
    static constexpr qint32 ObjectOpen = 3705;
    static constexpr qint32 ConnectionUnusable = 3709;
    static constexpr qint32 NotAllowedInContext = 3219;
    static constexpr qint32 ItemNotFound = 3265;
    static constexpr qint32 EofOrBof = 3021;

private:
    qint32 m_number = 0;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// Thrown when the application is terminated at once (the operator chose to close it). It is not a
// Failure, so no step runner swallows it; the real process ends before anyone could catch it.
struct ApplicationTerminated
{
    int exitCode = 1;
};
