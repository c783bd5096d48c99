/*
 * Converts data set records into JSON text driven by a mapping list. recordObject walks the list
 * in order, writeFound converts a present field by its JSON type and writeDefault fills a missing
 * one. The two public functions wrap one record, optionally with the parsed invoice list, or every
 * record as an array. Members keep insertion order because ordered_json is used. Conversion
 * failures raise an Error naming the value and the expected kind.
 */
#include "integration/TDeDadosParaJSON.h"

#include "database/CachedDataSet.h"
#include "database/Errors.h"
#include "integration/EscritorJSON.h"
#include "integration/LeitorJSON.h"

#include <QLocale>
#include <cmath>

namespace mirvo::integration {

namespace {

using Json = nlohmann::ordered_json;

Json text(const QString& value)
{
    return Json(value.toStdString());
}

[[noreturn]] void conversionError(const QVariant& value, const char* kind)
{
    throw Error(QStringLiteral("'%1' não é um valor %2 válido").arg(value.toString(), QLatin1String(kind)));
}

qint64 integerOf(const QVariant& value)
{
    // Null counts as 0; any value that does not read as a finite number raises.
    if (value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        conversionError(value, "inteiro");
    const qint64 whole = value.toLongLong(&ok);
    // Whole-number text passes as is; otherwise the double is rounded half away from zero, so
    // "12.7" gives 13 and "-2.5" gives -3.
    return ok ? whole : static_cast<qint64>(std::llround(d));
}

double floatOf(const QVariant& value)
{
    if (value.isNull())
        return 0.0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        conversionError(value, "numérico");
    return d;
}

bool booleanOf(const QVariant& value)
{
    if (value.isNull())
        return false;
    // Only string values accept "true" or "false", in any case and with surrounding spaces.
    // Anything else counts as true when its integer is non-zero, so "0.4" is false and "abc"
    // raises.
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return integerOf(value) != 0;
}

QDateTime dateTimeOf(const QVariant& value)
{
    QDateTime when = value.toDateTime();
    // A value that is only a date falls back to that date at midnight.
    if (!when.isValid() && value.canConvert<QDate>() && value.toDate().isValid())
        when = QDateTime(value.toDate(), QTime(0, 0));
    if (!when.isValid())
        conversionError(value, "de data");
    return when;
}

// "######0.00": at least one integer digit, two decimals, rounded, no thousands separator. The value is
// rounded half away from zero as the decimal the database stores, not as its nearest double: 231.505 is
// 231.50499... in binary and must still go out as 231.51. The shortest text that reads back as the same
// double is that decimal.
QString twoDecimals(double value)
{
    constexpr int kPlaces = 2;
    QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    if (dot >= 0)
        digits.truncate(dot);
    // Rounding looks only at the third decimal digit: "231.505" has fraction "505", and the 5
    // rounds up, turning the digits "23150" into "23151".
    const bool up = fraction.size() > kPlaces && fraction.at(kPlaces) >= QLatin1Char('5');
    digits += fraction.leftJustified(kPlaces, QLatin1Char('0'), true);
    // The carry runs leftwards through nines: 9.995 gives "999", then "000" and a prepended 1, so
    // "10.00".
    for (qsizetype i = digits.size() - 1; up; --i) {
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            break;
        }
        const bool carry = digits.at(i) == QLatin1Char('9');
        digits[i] = carry ? QLatin1Char('0') : QChar(digits.at(i).unicode() + 1);
        if (!carry)
            break;
    }
    digits.insert(digits.size() - kPlaces, QLatin1Char('.'));
    // A result of only zeros drops the minus sign, so -0.001 gives "0.00".
    const bool zero = digits.count(QLatin1Char('0')) == digits.size() - 1;
    return value < 0 && !zero ? QLatin1Char('-') + digits : digits;
}

void writeFound(Json& object, const std::string& member, const TDeDadosParaJSON& entry, db::Field field)
{
    const QVariant value = field.value();
    // Blank means null or text made only of spaces; only the date kinds use it, writing null.
    const bool blank = value.isNull() || field.asString().remove(QLatin1Char(' ')).isEmpty();
    switch (entry.TipoDoCampoJSON()) {
    case TJSONTipoCampo::tpString:
        object[member] = text(field.asString());
        break;
    case TJSONTipoCampo::tpNumeric:
        // A numeric member of an integer field is written as a JSON number, and any other field as
        // a two-decimal string.
        if (field.type() == db::FieldType::Integer)
            object[member] = integerOf(value);
        else
            object[member] = text(twoDecimals(floatOf(value)));
        break;
    case TJSONTipoCampo::tpInteger:
        object[member] = integerOf(value);
        break;
    case TJSONTipoCampo::tpBoolean:
        object[member] = booleanOf(value);
        break;
    case TJSONTipoCampo::tpDate:
        object[member] = blank ? Json() : text(dateTimeOf(value).toString(QStringLiteral("yyyy-MM-dd")));
        break;
    case TJSONTipoCampo::tpDateTime:
        object[member] =
            blank ? Json() : text(dateTimeOf(value).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
        break;
    case TJSONTipoCampo::tpMoney:
        break;
    }
}

void writeDefault(Json& object, const std::string& member, TJSONTipoCampo kind)
{
    switch (kind) {
    case TJSONTipoCampo::tpString:
        object[member] = "";
        break;
    case TJSONTipoCampo::tpNumeric:
    case TJSONTipoCampo::tpInteger:
        object[member] = 0;
        break;
    case TJSONTipoCampo::tpBoolean:
        object[member] = false;
        break;
    case TJSONTipoCampo::tpDate:
    case TJSONTipoCampo::tpDateTime:
        object[member] = nullptr;
        break;
    case TJSONTipoCampo::tpMoney:
        break;
    }
}

Json recordObject(db::CachedDataSet& dataSet, const ListaMapeamento& campos)
{
    Json object = Json::object();
    for (const TDeDadosParaJSON& entry : campos) {
        const std::string member = entry.NomeColunaAPI().toStdString();
        // A mapped column missing from the data set still gets its member, with the default of its
        // type.
        if (const std::optional<db::Field> field = dataSet.findField(entry.NomeColunaDataSet()))
            writeFound(object, member, entry, *field);
        else
            writeDefault(object, member, entry.TipoDoCampoJSON());
    }
    return object;
}

} // namespace

QString DataSetParaJSON(db::CachedDataSet* dataSet, const ListaMapeamento& campos,
                        const QString& notasFiscais, bool comNotasFiscais)
{
    if (!dataSet)
        return QString();
    Json object = recordObject(*dataSet, campos);
    // The invoice text is parsed by LeitorJSON::lista and added after the mapped members.
    if (comNotasFiscais)
        object["notas_fiscais"] = LeitorJSON::lista(notasFiscais);
    return EscreveJSON(object);
}

QString DataSetParaJSONArray(db::CachedDataSet* dataSet, const ListaMapeamento& campos)
{
    if (!dataSet)
        return QString();
    Json array = Json::array();
    // Walks from the first record and leaves the cursor at the end; a null data set gives an empty
    // string, not "[]".
    dataSet->first();
    while (!dataSet->eof()) {
        array.push_back(recordObject(*dataSet, campos));
        dataSet->next();
    }
    return EscreveJSON(array);
}

} // namespace mirvo::integration
