/*
 * Seeds a migrated scratch database for the label tests and gives them helpers to insert layouts
 * and read the results back. The constructor inserts two companies, destinations, purchase orders,
 * lots and four slaughter records, then sets session company 1. Layout helpers write a layout row
 * and, for field layouts, one record row per line and one field row per field. All these ids come
 * from one counter shared with the printer resolution rows. ScopedEnvironment sets or unsets an
 * environment variable for its lifetime and restores the earlier state when destroyed.
 */
#include "LabelPlant.h"

#include "database/SqlStatement.h"

namespace mirvo::test {

namespace {

// Both dates are built by SQL text inside the inserts; record 3 uses the next day so badge
// matching can be shown to respect the slaughter date.
const QString kDia = QStringLiteral("TO_DATE('05/12/2025', 'DD/MM/YYYY')");
const QString kDiaSeguinte = QStringLiteral("TO_DATE('06/12/2025', 'DD/MM/YYYY')");

} // namespace

// connection_ is built from scratch_, so scratch_ has to be initialized first, which means it must
// come first in the class's declaration order.
LabelPlant::LabelPlant(TestEngine engine)
    : engine_(engine), scratch_(engine, ScratchDatabase::Contents::Migrated), connection_(scratch_.connect())
{
    // Records 1, 3 and 4 share badge '0101' but differ in day or company, and record 2 starts
    // already printed with its PROCEDENCIA_IMPRESSAO values.
    const QStringList statements{
        "INSERT INTO MIRVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Teste')",
        "INSERT INTO MIRVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial')",
        "INSERT INTO MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA) VALUES (1, 'UNIAO "
        "EUROPEIA', "
        "'UE')",
        "INSERT INTO MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA) VALUES (2, 'CHINA', 'CN')",
        "INSERT INTO MIRVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (500, 1)",
        "INSERT INTO MIRVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (501, 2)",
        "INSERT INTO MIRVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (50, "
        "500, 1)",
        "INSERT INTO MIRVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (51, "
        "501, 2)",
        "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CRACHA, PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B, IMPRIMIU) VALUES (1, 1, 50, " +
            kDia + ", 15, '0101', 1, 2, 0)",
        "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CRACHA, PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B, IMPRIMIU, PROCEDENCIA_IMPRESSAO, "
        "PROCEDENCIA_IMPRESSAO_B) VALUES (2, 1, 50, " +
            kDia + ", 16, '0102', 2, 1, 1, 1, 2)",
        "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CRACHA, PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B, IMPRIMIU) VALUES (3, 1, 50, " +
            kDiaSeguinte + ", 1, '0101', 1, 1, 0)",
        "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CRACHA, PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B, IMPRIMIU) VALUES (4, 2, 51, " +
            kDia + ", 15, '0101', 1, 1, 0)",
    };
    for (const QString& sql : statements)
        run(sql);
    // Set after the inserts; the seeded rows give their company explicitly.
    connection_->setSessionCompany(1);
}

void LabelPlant::run(const QString& sql)
{
    db::SqlStatement statement(*connection_, sql);
    statement.execute();
}

QVariant LabelPlant::scalar(const QString& sql)
{
    db::SqlStatement statement(*connection_, sql);
    // An empty result becomes a null QVariant.
    return statement.scalar().value_or(QVariant());
}

// Returns an empty map when no record has the id; keys are the column names the driver reports.
QVariantMap LabelPlant::registroAbate(qint64 id)
{
    db::SqlStatement q(
        *connection_, QStringLiteral("SELECT * FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID"));
    q.setParameter(QStringLiteral("ID"), id);
    q.execute();
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            row.insert(q.column(i).name, q.value(i));
    return row;
}

void LabelPlant::addLayout(qint64 id, const QString& sql,
                           const std::vector<std::vector<LayoutField>>& registros, bool ativo)
{
    db::SqlStatement layout(*connection_,
                            QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, "
                                           "NOVO_LAYOUT, ATIVO) VALUES (:ID, :DESCRICAO, :SQL, 0, :ATIVO)"));
    layout.setParameter(QStringLiteral("ID"), id);
    layout.setParameter(QStringLiteral("DESCRICAO"), QStringLiteral("LAYOUT %1").arg(id));
    // The SQL text is bound with an explicit string type rather than one inferred from the value.
    layout.setParameterType(QStringLiteral("SQL"), db::FieldType::String);
    layout.setParameter(QStringLiteral("SQL"), sql);
    layout.setParameter(QStringLiteral("ATIVO"), ativo ? 1 : 0);
    layout.execute();
    int ordemRegistro = 0;
    for (const auto& campos : registros) {
        // nextId_ is shared by record, field and resolution rows, so ids never repeat within one
        // plant.
        const qint64 registro = nextId_++;
        db::SqlStatement linha(*connection_, QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP_REGISTRO "
                                                            "(ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM) "
                                                            "VALUES (:ID, :LAYOUT, :ORDEM)"));
        linha.setParameter(QStringLiteral("ID"), registro);
        linha.setParameter(QStringLiteral("LAYOUT"), id);
        // Record and field ORDEM both start at 1, giving the line order and the field order within
        // a line.
        linha.setParameter(QStringLiteral("ORDEM"), ++ordemRegistro);
        linha.execute();
        int ordem = 0;
        for (const LayoutField& f : campos) {
            db::SqlStatement campo(
                *connection_,
                QStringLiteral(
                    "INSERT INTO MIRVO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, "
                    "ORDEM, TIPO, FORMATO, TAMANHO, CONTEUDO, NOME) VALUES (:ID, :REGISTRO, :ORDEM, "
                    ":TIPO, :FORMATO, :TAMANHO, :CONTEUDO, :NOME)"));
            campo.setParameter(QStringLiteral("ID"), nextId_++);
            campo.setParameter(QStringLiteral("REGISTRO"), registro);
            campo.setParameter(QStringLiteral("ORDEM"), ++ordem);
            campo.setParameterType(QStringLiteral("TIPO"), db::FieldType::String);
            campo.setParameter(QStringLiteral("TIPO"), f.tipo);
            campo.setParameterType(QStringLiteral("FORMATO"), db::FieldType::String);
            campo.setParameter(QStringLiteral("FORMATO"), f.formato);
            // A string width is bound as text; any other value, including the null QVariant of the
            // width-error test, is bound as an integer.
            campo.setParameterType(QStringLiteral("TAMANHO"), f.tamanho.typeId() == QMetaType::QString
                                                                  ? db::FieldType::String
                                                                  : db::FieldType::Integer);
            campo.setParameter(QStringLiteral("TAMANHO"), f.tamanho);
            campo.setParameterType(QStringLiteral("CONTEUDO"), db::FieldType::String);
            campo.setParameter(QStringLiteral("CONTEUDO"), f.conteudo);
            campo.setParameterType(QStringLiteral("NOME"), db::FieldType::String);
            // Fields are named by position, "CAMPO 1" for the first, which is the name that
            // appears in width error messages.
            campo.setParameter(QStringLiteral("NOME"), QStringLiteral("CAMPO %1").arg(ordem));
            campo.execute();
        }
    }
}

// Writes NOVO_LAYOUT 1 and ATIVO 1 with one template text per resolution; all four texts are bound
// as strings, so empty templates stay strings.
void LabelPlant::addTemplateLayout(qint64 id, const QString& sql, const LayoutTemplates& templates)
{
    db::SqlStatement layout(
        *connection_,
        QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, NOVO_LAYOUT, "
                       "LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI, ATIVO) VALUES (:ID, "
                       ":DESCRICAO, :SQL, 1, :T203, :T300, :T600, 1)"));
    layout.setParameter(QStringLiteral("ID"), id);
    layout.setParameter(QStringLiteral("DESCRICAO"), QStringLiteral("MODELO %1").arg(id));
    for (const auto& [name, value] :
         {std::pair{QStringLiteral("SQL"), sql}, std::pair{QStringLiteral("T203"), templates.dpi203},
          std::pair{QStringLiteral("T300"), templates.dpi300},
          std::pair{QStringLiteral("T600"), templates.dpi600}}) {
        layout.setParameterType(name, db::FieldType::String);
        layout.setParameter(name, value);
    }
    layout.execute();
}

// Adds a resolution row for a workstation under company 1, bound as a string so text or numeric
// values can both be stored.
void LabelPlant::setPrinterResolution(const QString& workstation, const QVariant& resolution)
{
    db::SqlStatement row(
        *connection_, QStringLiteral("INSERT INTO MIRVO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, "
                                     "CODIGO_EMPRESA, ESTACAO, RESOLUCAO_IMPRESSORA_ZEBRA) VALUES (:ID, 1, "
                                     ":ESTACAO, :RESOLUCAO)"));
    row.setParameter(QStringLiteral("ID"), nextId_++);
    row.setParameter(QStringLiteral("ESTACAO"), workstation);
    row.setParameterType(QStringLiteral("RESOLUCAO"), db::FieldType::String);
    row.setParameter(QStringLiteral("RESOLUCAO"), resolution);
    row.execute();
}

QVariant LabelPlant::dataUtilizacao(qint64 layout)
{
    // The id is written into the SQL as a number; a missing layout gives a null QVariant.
    return scalar(QStringLiteral("SELECT DATA_UTILIZACAO FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = %1")
                      .arg(layout));
}

QString LabelPlant::binaryExpression() const
{
    // PostgreSQL has no BLOB type, so it gets BYTEA; every other engine gets BLOB.
    return engine_ == TestEngine::PostgreSQL ? QStringLiteral("CAST('ab' AS BYTEA)")
                                             : QStringLiteral("CAST('ab' AS BLOB)");
}

} // namespace mirvo::test

namespace mirvo::test {

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<QString>& value) : name_(name)
{
    // The earlier value is remembered only if the variable was set, so the destructor can tell
    // "was unset" from "was empty".
    if (qEnvironmentVariableIsSet(name))
        previous_ = qgetenv(name);
    // An empty optional unsets the variable for the scope.
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Puts back the remembered value, or unsets the variable if it was not set before.
    if (previous_)
        qputenv(name_, *previous_);
    else
        qunsetenv(name_);
}

} // namespace mirvo::test
