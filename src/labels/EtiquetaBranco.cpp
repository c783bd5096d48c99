/*
 * Prints blank labels. The export layout's SQL first runs with its three parameters typed but
 * unset, only to learn its columns. The layout's field rows then build a print SELECT through
 * LayoutSelect, and that SELECT's rows are written once per copy through ExportLayoutWriter, after
 * a pause and with progress shown. The layout's use is recorded last.
 */
#include "labels/EtiquetaBranco.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"
#include "labels/EtiquetaZPL.h"
#include "labels/LayoutSelect.h"
#include "labels/PausaImpressora.h"
#include "labels/PortWriters.h"
#include "labels/TextRules.h"

namespace mirvo::labels {

namespace {

constexpr std::chrono::milliseconds kEsperaImpressora(1500);

// The three parameters a blank label needs, typed and left null: that is what makes it blank.
void exigeParametros(db::SqlStatement& consulta, double layout)
{
    struct Exigido
    {
        const char* nome;
        const char* rotulo;
        db::FieldType tipo;
    };
    static const Exigido exigidos[] = {{"CRACHA", "cracha", db::FieldType::Integer},
                                       {"DATA_ABATE", "Data Abate", db::FieldType::DateTime},
                                       {"EMPRESA", "Empresa", db::FieldType::Integer}};
    for (const Exigido& e : exigidos) {
        const QString nome = QLatin1String(e.nome);
        // The check runs before any value is bound, so a layout lacking one of the three fails,
        // naming its label and layout number, before anything executes.
        if (!consulta.hasParameter(nome))
            throw Error(QStringLiteral("Atenção! Parametro ") + QString::fromUtf8(e.rotulo) +
                        QStringLiteral(", não localizado no Layoult ") + numeroLayout(layout));
        consulta.setParameterType(nome, e.tipo);
    }
}

} // namespace

// An empty pause is replaced by pausaReal, so callers may omit it.
EtiquetaBranco::EtiquetaBranco(db::Connection& connection, const PrinterPortMap& ports, QString sqlCampos,
                               Pause pause)
    : connection_(connection), ports_(ports), sqlCampos_(std::move(sqlCampos)),
      pause_(pause ? std::move(pause) : Pause(pausaReal))
{
}

void EtiquetaBranco::imprime(double layout, int copias, const QString& porta, ProgressGauge* gauge,
                             ProgressCaption* caption)
{
    if (copias <= 0)
        copias = 1;
    // The guard clears FTempSQL even when a step below throws.
    struct Limpeza
    {
        QString& tempSql;
        ~Limpeza() { tempSql.clear(); }
    } limpeza{FTempSQL};

    ExportLayoutWriter writer(ports_, porta);
    const QString sqlDados = host::PesquisaCampo(connection_, QStringLiteral("MIRVO_VEN.LAYOUT_EXP"),
                                                 QStringLiteral("SQL"), QStringLiteral("ID_LAYOUT_EXP"),
                                                 numeroLayout(layout), QStringLiteral("ATIVO = 1"))
                                 .toString();

    db::SqlStatement consulta(connection_, sqlDados);
    // This first run only supplies the column list, which MontaCampoSQL receives with each field
    // row.
    exigeParametros(consulta, layout);
    consulta.execute();
    const std::vector<db::Column> colunasFonte = consulta.columns();
    consulta.close();

    LayoutSelect select;
    {
        db::SqlStatement campos(connection_, sqlCampos_);
        campos.setParameterType(QStringLiteral("ID_LAYOUT_EXP"), db::FieldType::Float);
        campos.setParameter(QStringLiteral("ID_LAYOUT_EXP"), layout);
        campos.execute();
        while (campos.next()) {
            select.MontaCampoSQL(campos, colunasFonte);
            // FTempSQL is refreshed after each field row, so TempSQL shows the SELECT while it is
            // being built.
            FTempSQL = select.sql();
        }
    }

    consulta.setSql(select.selectImpressao(sqlDados));
    // The print SELECT is new statement text, so the three parameters are checked and typed again
    // for it.
    exigeParametros(consulta, layout);
    consulta.execute();
    const std::vector<std::vector<QString>> linhas = leLinhasImpressao(consulta);
    consulta.close();
    const std::vector<QString> grupos = select.gruposImpressao();

    ProgressoVisivel progresso(gauge, caption);
    progresso.show(copias);
    pause_(kEsperaImpressora);
    // Every copy writes the full set of rows and groups: with copias 3, all rows are sent three
    // times.
    for (int copia = 0; copia < copias; ++copia)
        EscreveCopiaEtiquetas(linhas, grupos, writer, gauge);
    progresso.hide();

    // The writer closes before the use is recorded, so a failing close leaves the layout's date of
    // use unstamped.
    FTempSQL.clear();
    writer.close();
    RegistraUtilizacaoLayout(connection_, layout);
}

} // namespace mirvo::labels
