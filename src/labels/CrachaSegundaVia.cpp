/*
 * Checks a badge typed in the second-copy dialog. A query looks for a classified carcass of the
 * slaughter day and company whose badge starts with the typed prefix. For F_ClassificacaoFinal,
 * the date embedded in the typed badge must also match that day. The result carries the stored
 * badge, the band character and the date text.
 */
#include "labels/CrachaSegundaVia.h"

#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"

namespace mirvo::labels {

namespace {

const QString kValidaCracha = QStringLiteral("SELECT r.cracha\n"
                                             "  FROM mirvo_pec.registro_abate r\n"
                                             " WHERE r.classificado = 1\n"
                                             "   AND r.data_classificacao IS NOT NULL\n"
                                             "   AND r.data_abate = :data_abate\n"
                                             "   AND r.codigo_empresa = :codigo_empresa\n"
                                             "   AND substr(r.cracha, 1, length(:cracha)) = :cracha");

} // namespace

bool aceitaCaractereCracha(QChar caractere)
{
    const char16_t c = caractere.unicode();
    // Backspace is accepted so the operator can still erase; lower-case a and b are rejected.
    return (c >= u'0' && c <= u'9') || c == u'A' || c == u'B' || c == u'\b';
}

CrachaSegundaVia ValidaCrachaSegundaVia(db::Connection& connection, const QString& texto,
                                        const QDate& dataAbate, const QString& form)
{
    const QString cracha = texto.trimmed();
    CrachaSegundaVia resultado;
    {
        db::SqlStatement consulta(connection, kValidaCracha);
        consulta.setParameterType(QStringLiteral("cracha"), db::FieldType::String);
        // Only the first four characters are bound, so the query's substr/length comparison is a
        // prefix match on those four.
        consulta.setParameter(QStringLiteral("cracha"), cracha.left(4));
        consulta.setParameterType(QStringLiteral("data_abate"), db::FieldType::DateTime);
        consulta.setParameter(QStringLiteral("data_abate"), dataAbate.startOfDay());
        consulta.setParameterType(QStringLiteral("codigo_empresa"), db::FieldType::Integer);
        consulta.setParameter(QStringLiteral("codigo_empresa"), host::RetornaEmpresa(connection).toInt());
        consulta.execute();
        // No row leaves resultado at its default NaoEncontrado, with every string empty.
        if (!consulta.next())
            return resultado;
        resultado.cracha = consulta.value(0).toString();
    }

    // Any other form skips both date checks and goes straight to Valido.
    if (form == QLatin1String("F_ClassificacaoFinal")) {
        // The typed badge is read by position: "004215122024B" gives the prefix "0042", dataTexto
        // "15/12/2024" and, below, banda "B".
        resultado.dataTexto =
            cracha.mid(4, 2) + QLatin1Char('/') + cracha.mid(6, 2) + QLatin1Char('/') + cracha.mid(8, 4);
        const QDate data = QDate::fromString(resultado.dataTexto, QStringLiteral("d/M/yyyy"));
        if (!data.isValid()) {
            resultado.resultado = CrachaSegundaVia::Resultado::DataInvalida;
            return resultado;
        }
        if (data != dataAbate) {
            resultado.resultado = CrachaSegundaVia::Resultado::DataDiferente;
            return resultado;
        }
    }
    // A badge shorter than 13 characters leaves banda empty rather than failing.
    resultado.banda = cracha.mid(12, 1);
    resultado.resultado = CrachaSegundaVia::Resultado::Valido;
    return resultado;
}

} // namespace mirvo::labels
