#include "database/SuiteSchemaParts.h"

// A side's final destination (PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B) and the destination it was
// classified for (PROCEDENCIA_CLASSFINAL, PROCEDENCIA_CLASSFINAL_B), kept by the database so that every
// client of the slaughter record sees the same: set when the side becomes classified and followed while it
// stays classified as the side's anomaly rows change. The reversal puts back what the side had before,
// from the state the classification stamp keeps.
namespace mirvo::db::schema::parts {

namespace {

struct Lado
{
    QString letra;     // "A" (side A or the whole carcass), "B"
    QString final;     // PROCEDENCIA_FINAL(_B)
    QString classicao; // PROCEDENCIA_CLASSFINAL(_B)
    QString flag;      // CLASSIFICADO(_BANDA_B)
};

const Lado kLadoA{QStringLiteral("A"), QStringLiteral("PROCEDENCIA_FINAL"),
                  QStringLiteral("PROCEDENCIA_CLASSFINAL"), QStringLiteral("CLASSIFICADO")};
const Lado kLadoB{QStringLiteral("B"), QStringLiteral("PROCEDENCIA_FINAL_B"),
                  QStringLiteral("PROCEDENCIA_CLASSFINAL_B"), QStringLiteral("CLASSIFICADO_BANDA_B")};

// Some disqualifying anomaly row of the side (its band, the whole carcass, or no band) bars `destino`.
QString barrado(const QString& destino, const QString& registro, const Lado& lado)
{
    return QStringLiteral(
               "EXISTS (SELECT 1 FROM MIRVO_PEC.HISTORICO_ANOMALIA H, MIRVO_PEC.DESTINO_ABATE_MOTIVO DM "
               "WHERE H.ID_REGISTRO_ABATE = %2 AND H.RESULTADO_CLASSIFICACAO = 'NE' "
               "AND (H.BANDA IS NULL OR H.BANDA = '%3' OR H.BANDA = 'AB') "
               "AND DM.MOTIVO_DESCLASSIFICACAO = H.MOTIVO_DESCLASSIFICACAO AND DM.DESCLASSIFICA = 1 "
               "AND DM.ID_DESTINO_ABATE = %1)")
        .arg(destino, registro, lado.letra);
}

// `destino` when no anomaly of the side bars it; otherwise the most demanding active producing destination
// that is not more demanding than `destino` and that none of them bars (`destino` itself when none is
// left, so a side never loses its destination).
QString destinoRebaixado(const QString& destino, const QString& registro, const Lado& lado)
{
    return QStringLiteral("CASE WHEN %1 IS NULL OR NOT %2 THEN %1 ELSE COALESCE(("
                          "SELECT D2.ID_DESTINO_ABATE FROM MIRVO_PEC.DESTINO_ABATE D2 "
                          "WHERE D2.ATIVO = 1 AND D2.TIPO_DESTINO = 'P' "
                          "AND D2.PRIORIDADE >= (SELECT D0.PRIORIDADE FROM MIRVO_PEC.DESTINO_ABATE D0 "
                          "WHERE D0.ID_DESTINO_ABATE = %1) "
                          "AND NOT %3 ORDER BY D2.PRIORIDADE, D2.ID_DESTINO_ABATE LIMIT 1), %1) END")
        .arg(destino, barrado(destino, registro, lado),
             barrado(QStringLiteral("D2.ID_DESTINO_ABATE"), registro, lado));
}

// The destination a side is classified for: the one it had on the line, or its lot's.
QString destinoDoRegistro(const QString& final, const QString& lote)
{
    return QStringLiteral("COALESCE(%1, (SELECT L.ID_DESTINO_ABATE FROM MIRVO_PEC.LOTE_ABATE L "
                          "WHERE L.ID_LOTE_ABATE = %2))")
        .arg(final, lote);
}

// UPDATE of the final destinations of the record's classified sides; `registro` is the record's id.
QString segueAnomalias(const QString& registro)
{
    auto lado = [&registro](const Lado& l) {
        return QStringLiteral("%1 = CASE WHEN %2 = 1 AND %3 IS NOT NULL THEN %4 ELSE %1 END")
            .arg(l.final, l.flag, l.classicao, destinoRebaixado(l.classicao, registro, l));
    };
    return QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1, %2 WHERE ID_REGISTRO_ABATE = %3")
        .arg(lado(kLadoA), lado(kLadoB), registro);
}

QStringList sqliteDestinoFinalTriggers()
{
    QStringList s;
    const QString record = QStringLiteral("MIRVO_PEC.REGISTRO_ABATE");
    for (const Lado* lado : {&kLadoA, &kLadoB}) {
        const QString classifica =
            QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ID_REGISTRO_ABATE = NEW.ID_REGISTRO_ABATE AND %4 = 1 "
                           "AND %2 IS NULL")
                .arg(record, lado->classicao,
                     destinoDoRegistro(lado->final, QStringLiteral("NEW.ID_LOTE_ABATE")), lado->flag);
        const QString rebaixa =
            QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ID_REGISTRO_ABATE = NEW.ID_REGISTRO_ABATE AND %5 = 1 "
                           "AND %4 IS NOT NULL")
                .arg(record, lado->final,
                     destinoRebaixado(lado->classicao, QStringLiteral("NEW.ID_REGISTRO_ABATE"), *lado),
                     lado->classicao, lado->flag);
        const QString nome = QStringLiteral("TG_REGISTRO_ABATE_DESTINO_") + lado->letra;
        s << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(nome)
          << QStringLiteral("DROP TRIGGER IF EXISTS %1_INS").arg(nome)
          // A record loaded as classified brings its destinations along.
          << QStringLiteral("CREATE TRIGGER %1_INS AFTER INSERT ON %2 WHEN NEW.%3 = 1 AND NEW.%4 IS NULL "
                            "BEGIN %5; %6; END")
                 .arg(nome, record, lado->flag, lado->classicao, classifica, rebaixa)
          // Undoing the classification is the reversal's: it puts back what the side had.
          << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %3 ON %2 "
                            "WHEN NEW.%3 = 1 AND COALESCE(OLD.%3, 0) <> 1 BEGIN %4; %5; END")
                 .arg(nome, record, lado->flag, classifica, rebaixa);
    }
    const QString anomalia = QStringLiteral("MIRVO_PEC.HISTORICO_ANOMALIA");
    s << QStringLiteral("DROP TRIGGER IF EXISTS TG_HISTORICO_ANOMALIA_DESTINO_INS")
      << QStringLiteral("DROP TRIGGER IF EXISTS TG_HISTORICO_ANOMALIA_DESTINO_UPD")
      << QStringLiteral("DROP TRIGGER IF EXISTS TG_HISTORICO_ANOMALIA_DESTINO_DEL")
      << QStringLiteral("CREATE TRIGGER TG_HISTORICO_ANOMALIA_DESTINO_INS AFTER INSERT ON %1 BEGIN %2; END")
             .arg(anomalia, segueAnomalias(QStringLiteral("NEW.ID_REGISTRO_ABATE")))
      << QStringLiteral(
             "CREATE TRIGGER TG_HISTORICO_ANOMALIA_DESTINO_UPD AFTER UPDATE ON %1 BEGIN %2; %3; END")
             .arg(anomalia, segueAnomalias(QStringLiteral("NEW.ID_REGISTRO_ABATE")),
                  segueAnomalias(QStringLiteral("OLD.ID_REGISTRO_ABATE")))
      << QStringLiteral("CREATE TRIGGER TG_HISTORICO_ANOMALIA_DESTINO_DEL AFTER DELETE ON %1 BEGIN %2; END")
             .arg(anomalia, segueAnomalias(QStringLiteral("OLD.ID_REGISTRO_ABATE")));
    return s;
}

QString postgresLado(const Lado& lado)
{
    const QString flag = QStringLiteral("NEW.") + lado.flag;
    const QString classicao = QStringLiteral("NEW.") + lado.classicao;
    const QString final = QStringLiteral("NEW.") + lado.final;
    return QStringLiteral(R"sql(
  IF TG_OP = 'INSERT' THEN
    IF %1 = 1 AND %2 IS NULL THEN
      %2 := %4;
      %3 := %6;
    END IF;
  ELSIF %1 = 1 AND COALESCE(OLD.%5, 0) <> 1 THEN
    %2 := COALESCE(%2, %4);
    %3 := %6;
  END IF;)sql")
        .arg(flag, classicao, final, destinoDoRegistro(final, QStringLiteral("NEW.ID_LOTE_ABATE")), lado.flag,
             destinoRebaixado(classicao, QStringLiteral("NEW.ID_REGISTRO_ABATE"), lado));
}

QStringList postgresDestinoFinalTriggers()
{
    return {
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION mirvo_pec.tg_registro_abate_destino_final() RETURNS trigger "
            "LANGUAGE plpgsql AS $f$\nBEGIN%1%2\n  RETURN NEW;\nEND\n$f$")
            .arg(postgresLado(kLadoA), postgresLado(kLadoB)),
        QStringLiteral("DROP TRIGGER IF EXISTS tg_registro_abate_destino_final ON MIRVO_PEC.REGISTRO_ABATE"),
        QStringLiteral(
            "CREATE TRIGGER tg_registro_abate_destino_final BEFORE INSERT OR UPDATE OF CLASSIFICADO, "
            "CLASSIFICADO_BANDA_B ON MIRVO_PEC.REGISTRO_ABATE FOR EACH ROW EXECUTE FUNCTION "
            "mirvo_pec.tg_registro_abate_destino_final()"),
        // The station's role may not write the final destinations itself; the rule may.
        QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_pec.tg_historico_anomalia_destino_final() RETURNS "
                       "trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS "
                       "$f$\nBEGIN\n"
                       "  IF TG_OP <> 'DELETE' THEN\n    %1;\n  END IF;\n"
                       "  IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.ID_REGISTRO_ABATE <> "
                       "NEW.ID_REGISTRO_ABATE) THEN\n    %2;\n  END IF;\n"
                       "  RETURN NULL;\nEND\n$f$")
            .arg(segueAnomalias(QStringLiteral("NEW.ID_REGISTRO_ABATE")),
                 segueAnomalias(QStringLiteral("OLD.ID_REGISTRO_ABATE"))),
        QStringLiteral(
            "DROP TRIGGER IF EXISTS tg_historico_anomalia_destino_final ON MIRVO_PEC.HISTORICO_ANOMALIA"),
        QStringLiteral(
            "CREATE TRIGGER tg_historico_anomalia_destino_final AFTER INSERT OR UPDATE OR DELETE ON "
            "MIRVO_PEC.HISTORICO_ANOMALIA FOR EACH ROW EXECUTE FUNCTION "
            "mirvo_pec.tg_historico_anomalia_destino_final()"),
    };
}

} // namespace

QStringList destinoFinalBackfill()
{
    QStringList s;
    for (const Lado* lado : {&kLadoA, &kLadoB}) {
        s << QStringLiteral(
                 "UPDATE MIRVO_PEC.REGISTRO_ABATE AS R0 SET %1 = %2 WHERE R0.%3 = 1 AND R0.%1 IS NULL")
                 .arg(lado->classicao,
                      destinoDoRegistro(QStringLiteral("R0.") + lado->final,
                                        QStringLiteral("R0.ID_LOTE_ABATE")),
                      lado->flag)
          << QStringLiteral(
                 "UPDATE MIRVO_PEC.REGISTRO_ABATE AS R0 SET %1 = %2 WHERE R0.%3 = 1 AND R0.%1 IS NULL")
                 .arg(lado->final,
                      destinoRebaixado(QStringLiteral("R0.") + lado->classicao,
                                       QStringLiteral("R0.ID_REGISTRO_ABATE"), *lado),
                      lado->flag);
    }
    return s;
}

QStringList destinoFinalTriggers(Engine engine)
{
    switch (engine) {
    case Engine::SQLite:
        return sqliteDestinoFinalTriggers();
    case Engine::PostgreSQL:
        return postgresDestinoFinalTriggers();
    case Engine::Oracle:
        break;
    }
    return {};
}

} // namespace mirvo::db::schema::parts
