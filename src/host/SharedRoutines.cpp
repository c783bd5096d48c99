/*
 * Implements the suite's shared database and formatting routines. Each database routine builds one
 * db::SqlStatement on the caller's connection, binds only values, executes it and reads at most
 * the first row. The statement texts and the value-to-text rules come from the separately testable
 * functions here. The IN-clause pair works together: textoInsereClausulaIn picks the column from
 * the value's type and clausulaInValue converts the same value for binding, so both switches must
 * keep the same type groups. PesquisaCampo routes its result through textoDoCampo, so callers get
 * text or null.
 */
#include "host/SharedRoutines.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/HostEncoding.h"
#include "host/SharedRoutineTexts.h"

#include <QLocale>

namespace mirvo::host {

namespace {

// The value as the engine driver should receive it; the column was already chosen by its type.
QVariant clausulaInValue(const QVariant& valor)
{
    // Narrow integers bind as int and the wider or unsigned ones as 64-bit, so a UInt such as
    // 4000000000 keeps its value instead of wrapping.
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::Int:
        return valor.toInt();
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return valor.toLongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return valor.toDouble();
    case QMetaType::QDate:
        // A plain date is bound as a date-time at midnight, matching the DATA column chosen for
        // it.
        return QDateTime(valor.toDate(), QTime(0, 0));
    case QMetaType::QByteArray:
        // Bytes are turned into text with the host encoding before binding to the CARACTER column.
        return fromHostAnsi(valor.toByteArray());
    default:
        return valor;
    }
}

} // namespace

QString textoPesquisaCampo(const QString& tabela, const QString& coluna, const QString& colunaChave,
                           const QString& condicaoExtra)
{
    QString sql = QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                  QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :1");
    // Example: tabela "T", coluna "C", colunaChave "K" and condition "ATIVO = 1" give "SELECT C
    // FROM T WHERE K = :1" and then "AND (ATIVO = 1)" on a second line; the parentheses keep an OR
    // in the condition from escaping the key match.
    if (!condicaoExtra.isEmpty())
        sql += QStringLiteral("\nAND (") + condicaoExtra + QLatin1Char(')');
    return sql;
}

// MIRVO.CLAUSULA_IN.NUMERO is NUMERIC(20,6): 14 whole digits.
bool cabeNaColunaNumero(const QVariant& valor)
{
    // Fourteen nines, and both signs are accepted, so -99999999999999 fits and 100000000000000
    // does not.
    constexpr qulonglong kLimite = 99'999'999'999'999ULL;
    // An unsigned 64-bit value is compared as unsigned, so no value above the signed range has to
    // pass through a signed conversion.
    if (valor.typeId() == QMetaType::ULongLong)
        return valor.toULongLong() <= kLimite;
    const qlonglong numero = valor.toLongLong();
    return numero >= -static_cast<qlonglong>(kLimite) && numero <= static_cast<qlonglong>(kLimite);
}

QString textoInsereClausulaIn(const QVariant& valor)
{
    QString coluna;
    // Null or invalid values leave coluna empty and reach the error below, so nothing is sent for
    // them.
    if (valor.isValid() && !valor.isNull()) {
        switch (valor.typeId()) {
        case QMetaType::SChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Whole numbers as the data layer delivers them: they must fit the list's number column.
            if (!cabeNaColunaNumero(valor))
                throw Error(QStringLiteral("Valor fora do limite da lista: %1").arg(valor.toString()));
            // The column text also closes the column list before the VALUES line is appended.
            coluna = QStringLiteral("NUMERO ) ");
            break;
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::UChar:
            coluna = QStringLiteral("NUMERO ) ");
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            coluna = QStringLiteral("DATA )");
            break;
        case QMetaType::QByteArray:
        case QMetaType::QString:
            coluna = QStringLiteral("CARACTER ) ");
            break;
        default:
            break;
        }
    }
    // Any type not listed above, such as bool, lands here.
    if (coluna.isEmpty())
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    return QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN ( CHAVE , \n") + coluna +
           QStringLiteral("\nVALUES ( :CHAVE , :DADOS )");
}

QString textoDoCampo(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        brazil.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits with a decimal comma and no grouping: 1234.5 becomes
        // "1234,5".
        return brazil.toString(valor.toDouble(), 'g', 15);
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = valor.toDateTime();
        const QString date = moment.date().toString(QStringLiteral("dd/MM/yyyy"));
        // A date-time at exactly midnight shows as the date alone, so a value stored as a plain
        // date shows no time.
        if (moment.time() == QTime(0, 0))
            return date;
        return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return valor.toString();
    }
}

QString RetornaUsuario(db::Connection& connection)
{
    db::SqlStatement q(connection, QStringLiteral("select user \"USER\" from dual"));
    q.execute();
    // Selecting from dual yields one row, so next() is called without checking its result.
    q.next();
    return q.value(QStringLiteral("USER")).toString();
}

QVariant PesquisaCampo(db::Connection& connection, const QString& tabela, const QString& coluna,
                       const QString& colunaChave, const QVariant& valorChave, const QString& condicaoExtra)
{
    db::SqlStatement q(connection, textoPesquisaCampo(tabela, coluna, colunaChave, condicaoExtra));
    // The key is bound as parameter "1", matching the :1 placeholder that textoPesquisaCampo
    // writes.
    q.setParameter(QStringLiteral("1"), valorChave);
    q.execute();
    if (!q.next())
        return {};
    // Only the first column of the first row is used; further rows are ignored.
    return textoDoCampo(q.value(0));
}

QVariant LeConfiguracao(db::Connection& connection, const QString& coluna)
{
    db::SqlStatement q(connection,
                       QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM MIRVO.CONFIG_MIRVO"));
    q.execute();
    if (!q.next())
        return {};
    // The value keeps the column's own type, unlike PesquisaCampo.
    return q.value(coluna);
}

QVariant RetornaEmpresa(db::Connection& connection)
{
    db::SqlStatement q(connection, QStringLiteral("select MIRVO.PKG_MIRVO.Get_Empresa EMPRESA from dual"));
    q.execute();
    q.next();
    const QVariant empresa = q.value(QStringLiteral("EMPRESA"));
    // A null company still comes back as a null of type qint32, so callers can test the type and
    // isNull separately.
    if (empresa.isNull())
        return QVariant(QMetaType::fromType<qint32>());
    // The value is read as 64-bit and cast down, so only values within the 32-bit range survive
    // unchanged.
    return QVariant::fromValue<qint32>(static_cast<qint32>(empresa.toLongLong()));
}

QDateTime DataHoraServidor(db::Connection& connection)
{
    db::SqlStatement q(connection, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.execute();
    q.next();
    const QDateTime agora = q.value(QStringLiteral("Data")).toDateTime();
    // The statement is closed before returning; the value read is already held in agora.
    q.close();
    return agora;
}

void LimpaClausulaIn(db::Connection& connection, qint32 chave)
{
    db::SqlStatement q(connection, QStringLiteral("DELETE FROM MIRVO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    // The key is typed as integer before binding, here and in InsereClausulaIn, so deletes and
    // inserts use the same key type.
    q.setParameterType(QStringLiteral("Chave"), db::FieldType::Integer);
    q.setParameter(QStringLiteral("Chave"), chave);
    q.execute();
}

void InsereClausulaIn(db::Connection& connection, qint32 chave, const QVariant& valor)
{
    // The statement text is built first, so an unsupported or out-of-range value throws before the
    // statement is created.
    db::SqlStatement q(connection, textoInsereClausulaIn(valor));
    q.setParameterType(QStringLiteral("CHAVE"), db::FieldType::Integer);
    q.setParameter(QStringLiteral("CHAVE"), chave);
    // DADOS gets the value converted for the column that its type chose.
    q.setParameter(QStringLiteral("DADOS"), clausulaInValue(valor));
    q.execute();
}

} // namespace mirvo::host
