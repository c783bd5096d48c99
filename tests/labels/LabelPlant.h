#pragma once

#include "database/Connection.h"
#include "labels/LabelProgress.h"
#include "support/ScratchDatabase.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace mirvo::test {

// One field of an export layout's line.
struct LayoutField
{
    QString tipo; // "V" constant, anything else a column
    QString conteudo;
    QString formato;
    QVariant tamanho;
};

// The ZPL templates of a template layout, for 203, 300 and 600 dpi.
struct LayoutTemplates
{
    QString dpi203;
    QString dpi300;
    QString dpi600;
};

// A plant just big enough for labels, on a migrated scratch database, the session working as company 1:
//   record 1: badge "0101", slaughtered on dataAbate(), destinations 1 (band A) and 2 (band B), never printed
//   record 2: badge "0102", same day, destinations 2 and 1, already printed (IMPRIMIU 1, printed as 1 / 2)
//   record 3: badge "0101" of the next day; record 4: badge "0101" of company 2 (never touched by prints)
class LabelPlant
{
public:
    explicit LabelPlant(TestEngine engine);

    db::Connection& connection() { return *connection_; }
    TestEngine engine() const { return engine_; }
    static QDate dataAbate() { return QDate(2025, 12, 5); }

    void run(const QString& sql);
    QVariant scalar(const QString& sql);
    QVariantMap registroAbate(qint64 id);

    // A layout with its lines of fields (records in order 1, 2, ...).
    void addLayout(qint64 id, const QString& sql, const std::vector<std::vector<LayoutField>>& registros,
                   bool ativo = true);
    void addTemplateLayout(qint64 id, const QString& sql, const LayoutTemplates& templates);
    // The workstation's printer row of the session company (resolution null: an empty code).
    void setPrinterResolution(const QString& workstation, const QVariant& resolution);
    QVariant dataUtilizacao(qint64 layout);

    // An expression of a type labels cannot show (a binary value) on this engine.
    QString binaryExpression() const;

private:
    TestEngine engine_;
    ScratchDatabase scratch_;
    std::unique_ptr<db::Connection> connection_;
    qint64 nextId_ = 1;
};

// What the progress display, the pause and other observers saw, in order.
class EventLog
{
public:
    void add(const QString& event) { events_.append(event); }
    const QStringList& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    QStringList events_;
};

class RecordingGauge : public labels::ProgressGauge
{
public:
    explicit RecordingGauge(EventLog& log) : log_(log) {}
    void setVisible(bool visible) override
    {
        log_.add(visible ? QStringLiteral("gauge shown") : QStringLiteral("gauge hidden"));
    }
    void setMaximum(int maximum) override { log_.add(QStringLiteral("gauge max %1").arg(maximum)); }
    void setPosition(int position) override
    {
        position_ = position;
        log_.add(QStringLiteral("gauge %1").arg(position));
    }
    int position() const override { return position_; }

private:
    EventLog& log_;
    int position_ = 0;
};

class RecordingCaption : public labels::ProgressCaption
{
public:
    explicit RecordingCaption(EventLog& log) : log_(log) {}
    void setVisible(bool visible) override
    {
        log_.add(visible ? QStringLiteral("caption shown") : QStringLiteral("caption hidden"));
    }

private:
    EventLog& log_;
};

} // namespace mirvo::test

namespace mirvo::test {

// Sets (or, with an empty optional, removes) an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::optional<QString>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

} // namespace mirvo::test
