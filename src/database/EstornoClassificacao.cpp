/*
 * Reverses the classification of one side of a slaughter record in REGISTRO_ABATE.
 * estornarClassificacao checks the band and that side's flag, then restores the side's columns
 * from the saved REGISTRO_ABATE_ESTADO_ANTERIOR row, or clears them when no row was saved. It
 * writes them with one UPDATE through atualizaRegistro, then deletes the side's occurrences,
 * final-point anomalies and saved state. The shared column lists give the names both read and
 * written, and colunasEstadoAnterior joins them all.
 */
#include "database/EstornoClassificacao.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"

namespace mirvo::db {

namespace {

// What classifying a side writes on its own columns.
const QStringList& ladoA()
{
    static const QStringList columns{QStringLiteral("CLASSIFICADO"),
                                     QStringLiteral("USUARIO_CLASSIFICACAO"),
                                     QStringLiteral("DATA_CLASSIFICACAO"),
                                     QStringLiteral("CLASSIFICADO_DIF"),
                                     QStringLiteral("ID_TIPIFICACAO"),
                                     QStringLiteral("ID_QUALIDADE"),
                                     QStringLiteral("ID_ENDERECO_ALMOXARIFADO")};
    return columns;
}

const QStringList& ladoB()
{
    static const QStringList columns{
        QStringLiteral("CLASSIFICADO_BANDA_B"),      QStringLiteral("USUARIO_CLASS_BANDA_B"),
        QStringLiteral("DATA_CLASS_BANDA_B"),        QStringLiteral("CLASSIFICADO_DIF_BANDA_B"),
        QStringLiteral("ID_TIPIFICACAO_B"),          QStringLiteral("ID_QUALIDADE_B"),
        QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")};
    return columns;
}

// The side's final destination and the one it was classified for, which the database sets when the side
// becomes classified.
const QStringList& destinosA()
{
    static const QStringList columns{QStringLiteral("PROCEDENCIA_FINAL"),
                                     QStringLiteral("PROCEDENCIA_CLASSFINAL")};
    return columns;
}

const QStringList& destinosB()
{
    static const QStringList columns{QStringLiteral("PROCEDENCIA_FINAL_B"),
                                     QStringLiteral("PROCEDENCIA_CLASSFINAL_B")};
    return columns;
}

// What classifying either side writes on the carcass as a whole.
const QStringList& carcaca()
{
    static const QStringList columns{QStringLiteral("ID_ESPECIE"),
                                     QStringLiteral("ID_IDADE"),
                                     QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                                     QStringLiteral("ID_CARCACA_PESAGEM"),
                                     QStringLiteral("ID_NOMENCLATURA_ABATE"),
                                     QStringLiteral("MOTIVO_DESCLASSIFICACAO"),
                                     QStringLiteral("ULTIMO_PONTO_ATUALIZADO"),
                                     QStringLiteral("ULTIMA_BANDA_CLASSIFICADA")};
    return columns;
}

// Pairs a value with the type it is bound as; the clearing branch builds empty QVariants, which
// carry no type of their own.
struct Valor
{
    QVariant value;
    FieldType type;
};

using Valores = QList<QPair<QString, Valor>>;

// Builds "SET COL = :COL, ..." with one parameter per column, named after it; each branch of the
// reversal passes at least the side's seven columns, so the list is never empty here.
void atualizaRegistro(Connection& c, qint64 id, const Valores& valores)
{
    QStringList assignments;
    for (const auto& [column, valor] : valores)
        assignments << column + QStringLiteral(" = :") + column;
    SqlStatement update(c, QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 WHERE ID_REGISTRO_ABATE = "
                                          ":ID_REGISTRO_ABATE")
                               .arg(assignments.join(QStringLiteral(", "))));
    for (const auto& [column, valor] : valores) {
        update.setParameterType(column, valor.type);
        update.setParameter(column, valor.value);
    }
    update.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), id);
    update.execute();
}

// The statement text must use :ID_REGISTRO_ABATE and :BANDA, the two names bound here.
void apagaDoLado(Connection& c, const QString& sql, qint64 id, const QString& banda)
{
    SqlStatement del(c, sql);
    del.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), id);
    del.setParameter(QStringLiteral("BANDA"), banda);
    del.execute();
}

} // namespace

// Carcass, side A, side B and both destination pairs: 8 + 7 + 7 + 2 + 2 = 26 column names.
QStringList colunasEstadoAnterior()
{
    return carcaca() + ladoA() + ladoB() + destinosA() + destinosB();
}

void estornarClassificacao(Connection& c, qint64 id, const QString& bandaInformada)
{
    // " b " becomes "B"; any text other than A, B or AB is refused before anything is read.
    const QString banda = bandaInformada.trimmed().toUpper();
    if (banda != QLatin1String("A") && banda != QLatin1String("B") && banda != QLatin1String("AB"))
        throw DatabaseError(
            QStringLiteral("Banda inválida para o estorno da classificação: \"%1\".").arg(bandaInformada));
    // Only "B" selects side B; both "A" and "AB" reverse side A's columns and saved state.
    const bool bandaB = banda == QLatin1String("B");

    // NVL turns a null flag into 0, so a side never classified reads as not classified.
    SqlStatement registro(c, QStringLiteral("SELECT NVL(CLASSIFICADO, 0) CLASSIFICADO, "
                                            "NVL(CLASSIFICADO_BANDA_B, 0) CLASSIFICADO_BANDA_B, "
                                            "PROCEDENCIA_CLASSFINAL, PROCEDENCIA_CLASSFINAL_B "
                                            "FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID"));
    registro.setParameter(QStringLiteral("ID"), id);
    registro.execute();
    if (!registro.next())
        throw DatabaseError(QStringLiteral("Registro de abate %1 não encontrado.").arg(id));
    const bool classificadoA = registro.value(0).toInt() == 1;
    const bool classificadoB = registro.value(1).toInt() == 1;
    if (bandaB ? !classificadoB : !classificadoA)
        throw DatabaseError(
            QStringLiteral("A banda %1 do registro de abate %2 não está classificada.").arg(banda).arg(id));
    // The other side's flag as it is now, not as it was when the state was saved.
    const bool outroLadoClassificado = bandaB ? classificadoA : classificadoB;
    const QString lado = bandaB ? QStringLiteral("B") : QStringLiteral("A");
    const QStringList& proprias = bandaB ? ladoB() : ladoA();
    const QStringList& destinos = bandaB ? destinosB() : destinosA();
    const QVariant classificadoPara = registro.value(bandaB ? 3 : 2);

    // Reads both sides' own columns, the carcass columns and this side's destinations, 24 columns
    // in all, fetched later by name.
    SqlStatement anterior(
        c, QStringLiteral("SELECT %1, %2, %3, %4 FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
                          "WHERE ID_REGISTRO_ABATE = :ID AND BANDA = :LADO")
               .arg(ladoA().join(QStringLiteral(", ")), ladoB().join(QStringLiteral(", ")),
                    carcaca().join(QStringLiteral(", ")), destinos.join(QStringLiteral(", "))));
    anterior.setParameter(QStringLiteral("ID"), id);
    anterior.setParameter(QStringLiteral("LADO"), lado);
    anterior.execute();

    Valores valores;
    if (anterior.next()) {
        // Each value keeps the type the statement reports for its column, so a restored null is
        // bound with that column's type.
        for (const QString& column : proprias + destinos)
            valores.append(
                {column, {anterior.value(column), anterior.column(anterior.columnIndex(column)).type}});
        // The carcass columns go back too, unless the other side was classified after this one: then they
        // hold what that later classification wrote.
        const bool outroLadoJaClassificado =
            anterior.value(bandaB ? QStringLiteral("CLASSIFICADO") : QStringLiteral("CLASSIFICADO_BANDA_B"))
                .toInt() == 1;
        // Example: A is classified first, saving a state with CLASSIFICADO_BANDA_B 0, then B is
        // classified; reversing A finds B classified now but not then, so the carcass columns keep
        // B's values.
        if (!outroLadoClassificado || outroLadoJaClassificado) {
            for (const QString& column : carcaca())
                valores.append(
                    {column, {anterior.value(column), anterior.column(anterior.columnIndex(column)).type}});
        }
    } else {
        // A record that came classified (no state kept): the side's columns are cleared and the weighing
        // is released when no side stays classified.
        for (const QString& column : proprias) {
            // Flags go back to 0, user columns to a null string, date columns to a null datetime
            // and the ID columns to a null integer; CLASSIFICADO_DIF also starts with CLASSIFICADO
            // and becomes 0.
            const bool flag = column.startsWith(QLatin1String("CLASSIFICADO"));
            const bool texto = column.startsWith(QLatin1String("USUARIO"));
            const bool data = column.startsWith(QLatin1String("DATA"));
            valores.append({column,
                            {flag ? QVariant(0) : QVariant(), texto  ? FieldType::String
                                                              : data ? FieldType::DateTime
                                                                     : FieldType::Integer}});
        }
        // Its final destination goes back to the one it was classified for.
        valores.append({destinos.constFirst(), {classificadoPara, FieldType::Integer}});
        // The last classified band becomes the other side's letter while that side stays
        // classified, and null otherwise.
        valores.append({QStringLiteral("ULTIMA_BANDA_CLASSIFICADA"),
                        {outroLadoClassificado ? QVariant(bandaB ? QStringLiteral("A") : QStringLiteral("B"))
                                               : QVariant(),
                         FieldType::String}});
        if (!outroLadoClassificado)
            valores.append({QStringLiteral("ID_CARCACA_PESAGEM"), {QVariant(), FieldType::Integer}});
    }
    atualizaRegistro(c, id, valores);

    // :BANDA appears twice and is bound at each place; with "AB" the first test is true and rows
    // of every band are deleted, otherwise only rows of the given band.
    const QString doLado = QStringLiteral("(:BANDA = 'AB' OR BANDA = :BANDA)");
    apagaDoLado(c,
                QStringLiteral("DELETE FROM MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA "
                               "WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE AND ") +
                    doLado,
                id, banda);
    // Only anomalies recorded at the 'FIN' control point are deleted; those of other points stay.
    apagaDoLado(c,
                QStringLiteral("DELETE FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = "
                               ":ID_REGISTRO_ABATE AND PONTO_CONTROLE = 'FIN' AND ") +
                    doLado,
                id, banda);
    // Runs last, because the saved state was read above; once it is deleted, a later reversal of
    // this side finds no row and takes the clearing branch.
    SqlStatement estado(c, QStringLiteral("DELETE FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR "
                                          "WHERE ID_REGISTRO_ABATE = :ID AND BANDA = :LADO"));
    estado.setParameter(QStringLiteral("ID"), id);
    estado.setParameter(QStringLiteral("LADO"), lado);
    estado.execute();
}

} // namespace mirvo::db
