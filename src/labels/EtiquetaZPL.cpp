/*
 * Prints ZPL labels. The station's printer resolution picks which of a layout's three ZPL
 * templates to use. The layout's SQL runs with parameters taken by name from a
 * TParametrosEtiquetaList, and each result row fills the template's <<COLUMN>> markers and goes to
 * the port as one print. ImprimirLayoutZPL builds that list from another statement's parameters.
 * The layout's use is recorded once the data statement exists, on success and failure alike.
 */
#include "labels/EtiquetaZPL.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/ServerRoutines.h"
#include "host/SharedRoutineTexts.h"
#include "host/SharedRoutines.h"
#include "labels/PortWriters.h"
#include "labels/TextRules.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <cmath>

namespace mirvo::labels {

namespace {

const QString kResolucaoSql = QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA \n"
                                             "   from mirvo_pcp.parametro_balanca b \n"
                                             "  where b.codigo_empresa = MIRVO.PKG_MIRVO.Get_Empresa \n"
                                             "    and b.estacao = :estacao ");

// Column 0 is the data SQL, and columns 1 to 3 are the templates for resolution codes "1", "2" and
// "3".
const QString kLayoutSql =
    QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi \n"
                   "  FROM MIRVO_VEN.LAYOUT_EXP L \n"
                   " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP \n"
                   "   AND L.NOVO_LAYOUT = 1 ");

// The terminal client's name is read through a buffer of 16 characters: 15 and the terminating null.
constexpr qsizetype kClientNameBuffer = 15;

// A parameter's name as the layout's author wrote it in the SQL (the statement knows it in upper case).
QString nomeComoEscrito(const QString& sql, const QString& nome)
{
    // The lookahead stops a shorter name from matching inside a longer one. For nome DATA and the
    // SQL ":Data_abate = :data", ":Data_abate" is skipped and "data" is returned.
    const QRegularExpression marcador(
        QStringLiteral(":(%1)(?![A-Za-z0-9_$#])").arg(QRegularExpression::escape(nome)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch encontrado = marcador.match(sql);
    // With no match, the name comes back as the statement reports it.
    return encontrado.hasMatch() ? encontrado.captured(1) : nome;
}

QString codigoResolucao(db::Connection& connection)
{
    db::SqlStatement query(connection, kResolucaoSql);
    query.setParameter(QStringLiteral("estacao"), NomeEstacaoResolucao());
    query.execute();
    // A station with no scale-parameter row uses code "1", the 203 dpi template.
    if (!query.next())
        return QStringLiteral("1");
    return host::textoDoCampo(query.value(0));
}

struct LayoutModelo
{
    QString sql;
    QString modelo;
};

LayoutModelo leLayout(db::Connection& connection, double layout, const QString& codigo)
{
    const QString numero = numeroLayout(layout);
    db::SqlStatement query(connection, kLayoutSql);
    query.setParameterType(QStringLiteral("ID_LAYOUT_EXP"), db::FieldType::Float);
    query.setParameter(QStringLiteral("ID_LAYOUT_EXP"), layout);
    query.execute();
    if (!query.next())
        throw Error(QStringLiteral("Layout Etiqueta (") + numero +
                    QStringLiteral(") não localizado. Por favor verifique."));
    LayoutModelo result;
    result.sql = query.value(0).toString();
    if (trimBlanksAndControls(result.sql).isEmpty())
        throw Error(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + numero +
                    QStringLiteral(") está vazio. Por favor verifique."));
    const struct
    {
        const char* codigo;
        int coluna;
        const char* resolucao;
    } modelos[] = {{"1", 1, "203 dpi"}, {"2", 2, "300 dpi"}, {"3", 3, "600 dpi"}};
    // Only the entry matching codigo is read and checked. A code outside "1" to "3" matches none
    // and leaves modelo empty without an error.
    for (const auto& m : modelos) {
        if (codigo != QLatin1String(m.codigo))
            continue;
        result.modelo = query.value(m.coluna).toString();
        if (trimBlanksAndControls(result.modelo).isEmpty())
            throw Error(QStringLiteral("O campo Código ZPL ") + QLatin1String(m.resolucao) +
                        QStringLiteral(" do Layout Etiqueta (") + numero +
                        QStringLiteral(") está vazio. Por favor verifique."));
    }
    return result;
}

} // namespace

int TParametrosEtiquetaList::Add(std::unique_ptr<TParametrosEtiqueta> parametro)
{
    itens_.push_back(std::move(parametro));
    // Returns the new item's index, which is its position for Get.
    return static_cast<int>(itens_.size()) - 1;
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int posicao) const
{
    // at() throws std::out_of_range for a position outside the list.
    return itens_.at(static_cast<size_t>(posicao)).get();
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& nome) const
{
    // Names are compared after upper-casing in the current locale, and the first match is
    // returned.
    const QString procurado = QLocale().toUpper(nome);
    for (const auto& item : itens_)
        if (QLocale().toUpper(item->nome) == procurado)
            return item.get();
    return nullptr;
}

bool TParametrosEtiquetaList::ImprimirLayout(db::Connection& connection, const PrinterPortMap& ports,
                                             const QString& porta, const QString& sqlAlternativo,
                                             ProgressGauge* gauge, double layout) const
{
    const QString codigo = codigoResolucao(connection);
    const LayoutModelo layoutModelo = leLayout(connection, layout, codigo);
    // A non-empty sqlAlternativo replaces the layout's SQL, but the template still comes from the
    // layout.
    const QString sql = sqlAlternativo.isEmpty() ? layoutModelo.sql : sqlAlternativo;

    db::SqlStatement dados(connection, sql);
    // Once the statement exists the layout counts as used, whatever happens next.
    auto finaliza = [&] {
        RegistraUtilizacaoLayout(connection, layout);
        dados.close();
        if (gauge)
            gauge->setVisible(false);
    };
    try {
        // Every parameter is checked before any is bound, so one unknown name fails the print
        // before the statement runs; the message uses the name as spelled in the SQL.
        for (const QString& nome : dados.parameterNames()) {
            if (!GetParam(nome.toUpper()))
                throw Error(QStringLiteral("Parâmetro (") + nomeComoEscrito(sql, nome) +
                            QStringLiteral(") informado no SQL do Layout de Etiqueta (") +
                            numeroLayout(layout) + QStringLiteral(") não previsto na Rotina de Impressão"));
        }
        for (const QString& nome : dados.parameterNames()) {
            const PParametrosEtiqueta parametro = GetParam(nome.toUpper());
            // GetParam cannot return null here, because the loop above already threw for any
            // missing name.
            dados.setParameterType(nome, parametro->tipoDados);
            dados.setParameter(nome, parametro->valor);
        }
        dados.execute();
        if (gauge) {
            gauge->setVisible(true);
            // The gauge's range is 0 to 1, and it advances once per row sent.
            gauge->setMaximum(1);
            gauge->setPosition(0);
        }
        // Column names are read once; only the values are refreshed for each row.
        std::vector<std::pair<QString, QString>> colunas(static_cast<size_t>(dados.columnCount()));
        for (int i = 0; i < dados.columnCount(); ++i)
            colunas[static_cast<size_t>(i)].first = dados.column(i).name;
        while (dados.next()) {
            for (int i = 0; i < dados.columnCount(); ++i)
                colunas[static_cast<size_t>(i)].second = host::textoDoCampo(dados.value(i));
            // Each row is rendered and sent separately, with one EnviaParaImpressora call per
            // label.
            EnviaParaImpressora(ports, PreencheModeloZPL(layoutModelo.modelo, colunas), porta);
            if (gauge)
                gauge->advance();
        }
    } catch (...) {
        // A failure during cleanup is swallowed, so the rethrow below carries the print's own
        // error.
        try {
            finaliza();
        } catch (const std::exception&) {
            // The print's own error is the one the operator needs to see.
        }
        throw;
    }
    finaliza();
    return true;
}

bool ImprimirLayoutZPL(db::Connection& connection, const PrinterPortMap& ports, ProgressGauge* gauge,
                       const db::SqlStatement& consulta, const QString& porta, const QString& sqlAlternativo,
                       double layout)
{
    TParametrosEtiquetaList parametros;
    for (const QString& nome : consulta.parameterNames()) {
        auto parametro = std::make_unique<TParametrosEtiqueta>();
        parametro->nome = nome;
        parametro->tipoDados = consulta.parameterType(nome);
        parametro->valor = consulta.parameter(nome);
        parametros.Add(std::move(parametro));
    }
    return parametros.ImprimirLayout(connection, ports, porta, sqlAlternativo, gauge, layout);
}

// The layout number is rounded to the nearest integer: 7.0 gives 7.
void RegistraUtilizacaoLayout(db::Connection& connection, double layout)
{
    db::ServerRoutines(connection).setarDataUtilizacao(std::llround(layout));
}

QString PreencheModeloZPL(const QString& modelo, const std::vector<std::pair<QString, QString>>& colunas)
{
    QString texto = modelo;
    for (const auto& [nome, valor] : colunas) {
        const QString marcador = QStringLiteral("<<") + nome + QStringLiteral(">>");
        // Presence is tested case-sensitively, but the replacement is case-insensitive, so once
        // "<<NOME>>" is present "<<nome>>" is filled too. For example, "^FD<<NOME>>^FS" with NOME
        // = "ANA" gives "^FDANA^FS".
        if (texto.contains(marcador, Qt::CaseSensitive))
            texto.replace(marcador, valor, Qt::CaseInsensitive);
        const QString marcadorUnicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
        if (texto.contains(marcadorUnicode, Qt::CaseSensitive))
            texto.replace(marcadorUnicode, host::HexParaTexto(valor), Qt::CaseInsensitive);
    }
    return texto;
}

QString NomeEstacaoResolucao()
{
    const QString clientName = qEnvironmentVariable("ClientName").left(kClientNameBuffer);
    const QString trimmed = clientName.trimmed();
    // ClientName is used only when its trimmed form has at least 4 characters and is neither
    // "Console" nor "MS Sans Serif". "PC01" returns "PC01", while "PC1" falls back to the host
    // name. The chosen name is returned untrimmed and upper-cased.
    if (!trimmed.isEmpty() && trimmed != QLatin1String("Console") &&
        trimmed != QLatin1String("MS Sans Serif") && trimmed.size() >= 4)
        return clientName.toUpper();
    return QSysInfo::machineHostName().toUpper();
}

} // namespace mirvo::labels
