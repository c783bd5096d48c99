/*
 * Builds one SQL SELECT from an export layout's field rows and writes its result rows as text
 * lines. MontaCampoSQL runs once per field row in record and field order, growing FTempSQL and the
 * parallel group list together. selectImpressao and gruposImpressao are read after the last field.
 * EscreveCopiaEtiquetas uses the group list to cut each row back into one line per record. Layout
 * values enter the SQL only quoted or as checked whole numbers.
 */
#include "labels/LayoutSelect.h"

#include "database/Errors.h"
#include "host/SharedRoutineTexts.h"
#include "labels/PortWriters.h"
#include "labels/TextRules.h"

#include <QRegularExpression>
#include <cmath>

namespace mirvo::labels {

namespace {

QString literal(const QString& text)
{
    // O'Brien becomes 'O''Brien', so the text cannot end the literal.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString identifier(const QString& name)
{
    QString quoted = name;
    // Double quotes are doubled the same way for column names.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The text of a whole number, or an empty text when the value is not one. Widths and orders go into the
// statement as they are, so nothing else may pass.
QString wholeNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Unsigned values are read through toLongLong.
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // 12.0 gives "12"; 12.5, NaN and values of 1e9 or more give an empty text.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e9)
            return QString::number(static_cast<qlonglong>(d));
        return {};
    }
    default: {
        // " 007 " gives "7"; "1e3", "+5" and ten-digit texts give an empty text.
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,9}$"));
        const QString text = value.toString().trimmed();
        return digits.match(text).hasMatch() ? QString::number(text.toLongLong()) : QString();
    }
    }
}

QString nomeDoCampo(const db::SqlStatement& campos)
{
    const QString nome = campos.value(QStringLiteral("NOME")).toString();
    // Used only in error texts: NOME, or CONTEUDO when NOME is empty.
    return nome.isEmpty() ? campos.value(QStringLiteral("CONTEUDO")).toString() : nome;
}

} // namespace

void LayoutSelect::MontaCampoSQL(const db::SqlStatement& campos, const std::vector<db::Column>& fonte)
{
    const QString tipo = campos.value(QStringLiteral("TIPO")).toString();
    const QString conteudo = campos.value(QStringLiteral("CONTEUDO")).toString();
    const QString formato = campos.value(QStringLiteral("FORMATO")).toString();
    const QVariant tamanhoValor = campos.value(QStringLiteral("TAMANHO"));
    const QVariant ordemValor = campos.value(QStringLiteral("ORDEM_REGISTRO"));

    const QString tamanho = wholeNumber(tamanhoValor);
    if (tamanho.isEmpty())
        throw Error(QStringLiteral("O tamanho (%1) do campo %2 não é um número inteiro.")
                        .arg(host::textoDoCampo(tamanhoValor), nomeDoCampo(campos)));
    const QString ordem = wholeNumber(ordemValor);
    if (ordem.isEmpty())
        throw Error(QStringLiteral("A ordem (%1) do registro do campo %2 não é um número inteiro.")
                        .arg(host::textoDoCampo(ordemValor), nomeDoCampo(campos)));

    // TIPO "V" pads CONTEUDO itself as a constant text; any other type names a source column.
    const bool constante = tipo == QLatin1String("V");
    QString expressao;
    if (constante) {
        expressao = QStringLiteral("RPAD(") + literal(conteudo) + QStringLiteral(", ") + tamanho;
    } else {
        const db::Column* coluna = nullptr;
        for (const db::Column& c : fonte) {
            // The first column matching CONTEUDO without letter case wins; the engine's own name
            // is preferred when quoting.
            if (c.name.compare(conteudo, Qt::CaseInsensitive) == 0) {
                coluna = &c;
                break;
            }
        }
        if (!coluna)
            throw db::DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(conteudo));
        const QString id = identifier(coluna->engineName.isEmpty() ? coluna->name : coluna->engineName);
        switch (coluna->type) {
        case db::FieldType::Integer:
        case db::FieldType::Float:
            // Width 10, ordem 2 gives RPAD(TRIM(TO_CHAR("PESO", '<format>',
            // 'NLS_NUMERIC_CHARACTERS='',.''')), 10) AS X2: comma as decimal sign, dot as group
            // sign.
            expressao = QStringLiteral("RPAD(TRIM(TO_CHAR(") + id + QStringLiteral(", ") + literal(formato) +
                        QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')), ") + tamanho;
            break;
        case db::FieldType::DateTime:
            expressao = QStringLiteral("RPAD(TO_CHAR(") + id + QStringLiteral(", ") + literal(formato) +
                        QStringLiteral("), ") + tamanho;
            break;
        case db::FieldType::String:
            expressao = QStringLiteral("RPAD(") + id + QStringLiteral(", ") + tamanho;
            break;
        case db::FieldType::Unknown:
        case db::FieldType::Other:
            // Neither the column nor its group is added, so columns and groups stay aligned.
            return;
        }
    }
    expressao += QStringLiteral(") AS X") + ordem;
    if (FTempSQL.isEmpty())
        FTempSQL = QStringLiteral("SELECT ") + expressao;
    else
        FTempSQL += QStringLiteral(", ") + (constante ? QStringLiteral("\r") : QString()) + expressao;
    // Fields of the same record share one group name, e.g. X1, X1, X2.
    grupos_.push_back(QStringLiteral("X") + ordem);
}

void LayoutSelect::clear()
{
    FTempSQL.clear();
    grupos_.clear();
}

QString LayoutSelect::selectImpressao(const QString& selectFonte) const
{
    if (FTempSQL.isEmpty())
        return QStringLiteral("SELECT NULL LINHA FROM (") + selectFonte + QStringLiteral(") T");
    return FTempSQL + QStringLiteral("   FROM (") + selectFonte + QStringLiteral(") T");
}

std::vector<QString> LayoutSelect::gruposImpressao() const
{
    if (FTempSQL.isEmpty())
        return {QStringLiteral("LINHA")};
    return grupos_;
}

std::vector<std::vector<QString>> leLinhasImpressao(db::SqlStatement& select)
{
    std::vector<std::vector<QString>> linhas;
    while (select.next()) {
        // Every value is kept as the text host::textoDoCampo gives for it.
        std::vector<QString> linha(static_cast<size_t>(select.columnCount()));
        for (int i = 0; i < select.columnCount(); ++i)
            linha[static_cast<size_t>(i)] = host::textoDoCampo(select.value(i));
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

void EscreveCopiaEtiquetas(const std::vector<std::vector<QString>>& linhas,
                           const std::vector<QString>& grupos, ExportLayoutWriter& writer,
                           ProgressGauge* gauge)
{
    // With no rows or no groups, nothing is written and the gauge does not move.
    if (linhas.empty() || grupos.empty())
        return;
    QString linha;
    QString grupoAnterior = grupos.front();
    for (const auto& registro : linhas) {
        // A row shorter or longer than the group list is cut to the shorter of the two.
        for (size_t c = 0; c < registro.size() && c < grupos.size(); ++c) {
            // Groups X1, X1, X2 over row a,b,c: "ab" is written when X2 starts, then "c" after the
            // row. The next row starts at X1 while the last group was X2, so an empty line is
            // written first.
            if (grupos[c] != grupoAnterior) {
                writer.writeLine(trimBlanksAndControls(linha));
                linha = registro[c];
            } else {
                linha += registro[c];
            }
            grupoAnterior = grupos[c];
        }
        if (gauge)
            gauge->advance();
        writer.writeLine(trimBlanksAndControls(linha));
        linha.clear();
    }
}

} // namespace mirvo::labels
