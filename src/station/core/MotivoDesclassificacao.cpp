/*
 * Loads the disqualification reasons a destination priority offers, and decides and writes the
 * anomaly rows that the ticked reasons give. The constructor fills the offered list once, and Ok
 * maps ticked positions in that list to abbreviations. Ok calls planeja on the station connection
 * to see whether any row would result, while grava calls planeja again on the caller's connection
 * and inserts what it returns. Both static methods read the sides stored at an address plus the
 * side being saved, then test each side and reason pair against the database.
 */
#include "station/core/MotivoDesclassificacao.h"

#include "database/SqlStatement.h"
#include "host/OperatorInteraction.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

namespace {

// The reasons that disqualify to a destination of the priority and to none of a greater priority value.
const QString kMotivos = QStringLiteral(
    "SELECT DISTINCT m.sigla, substr(M.DESCRICAO , 1,20)  DESCRICAO, d.prioridade, d.sigla destino\n"
    "  FROM MIRVO_PEC.MOTIVO_DESCLASSIFICACAO m, MIRVO_PEC.DESTINO_ABATE_MOTIVO dm, MIRVO_PEC.DESTINO_ABATE "
    "d\n"
    " WHERE m.sigla = dm.motivo_desclassificacao\n"
    "   AND d.id_destino_abate = dm.id_destino_abate\n"
    "   AND m.ativo = 1\n"
    "   AND m.visib_enderecamento = 1\n"
    "   AND dm.desclassifica = 1\n"
    "   AND d.prioridade = :prioridade\n"
    "   AND NOT EXISTS (SELECT 1\n"
    "                     FROM MIRVO_PEC.DESTINO_ABATE_MOTIVO dm2, MIRVO_PEC.DESTINO_ABATE d2\n"
    "                    WHERE dm2.motivo_desclassificacao = m.sigla\n"
    "                      AND d2.id_destino_abate = dm2.id_destino_abate\n"
    "                      AND dm2.desclassifica = 1\n"
    "                      AND d2.prioridade > :prioridade)\n"
    " ORDER BY m.sigla");

// Every side of the date stored at the address with a destination, and the side being saved.
const QString kRegistrosCamara = QStringLiteral(
    "SELECT DISTINCT id_registro_abate, banda FROM (\n"
    "SELECT r.id_registro_abate, 'A' banda\n"
    "  FROM MIRVO_PEC.REGISTRO_ABATE r JOIN MIRVO_PEC.DESTINO_ABATE d ON d.id_destino_abate = "
    "r.procedencia_classfinal\n"
    " WHERE r.data_abate = :data_abate AND r.id_endereco_almoxarifado = :id_endereco_almoxarifado\n"
    "UNION ALL\n"
    "SELECT r.id_registro_abate, 'B' banda\n"
    "  FROM MIRVO_PEC.REGISTRO_ABATE r JOIN MIRVO_PEC.DESTINO_ABATE d ON d.id_destino_abate = "
    "r.procedencia_classfinal_b\n"
    " WHERE r.data_abate = :data_abate AND r.id_endereco_almoxarifado_b = :id_endereco_almoxarifado\n"
    "UNION ALL\n"
    "SELECT CAST(:id_registro_abate AS INTEGER) id_registro_abate, CAST(:banda AS VARCHAR(2)) banda FROM "
    "DUAL) t\n"
    " ORDER BY id_registro_abate, banda");

// The reason's flag for the destination, while the side has no anomaly row of that reason yet.
const QString kMotivoDesclassifica =
    QStringLiteral("SELECT dm.desclassifica\n"
                   "  FROM MIRVO_PEC.DESTINO_ABATE_MOTIVO dm, MIRVO_PEC.DESTINO_ABATE d, "
                   "MIRVO_PEC.MOTIVO_DESCLASSIFICACAO m\n"
                   " WHERE dm.motivo_desclassificacao = :sigla_motivo\n"
                   "   AND d.sigla = :sigla_destino\n"
                   "   AND d.id_destino_abate = dm.id_destino_abate\n"
                   "   AND m.sigla = dm.motivo_desclassificacao\n"
                   "   AND NVL(m.ATIVO,1) = 1\n"
                   "   AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.HISTORICO_ANOMALIA h\n"
                   "                    WHERE h.id_registro_abate = :ID_REGISTRO_ABATE\n"
                   "                      AND h.motivo_desclassificacao = :sigla_motivo\n"
                   "                      AND h.banda = :BANDA)");

// Inserts one anomaly row with result 'NE' and a sequence-drawn key, and the control point falls
// back to 'FIN' when bound as null.
const QString kAnomalia = QStringLiteral(
    "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA\n"
    "  (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, "
    "PONTO_CONTROLE,\n"
    "   BANDA)\n"
    "VALUES\n"
    "  (MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID_REGISTRO_ABATE, 'NE', :MOTIVO_DESCLASSIFICACAO,\n"
    "   NVL(:PONTO_CONTROLE, 'FIN'), :BANDA)");

} // namespace

// Runs kMotivos once for the priority, so the offered list is fixed for the dialog's life and kept
// in abbreviation order; a position in motivos_ is what Ok later receives.
MotivoDesclassificacao::MotivoDesclassificacao(NucleoEstacao& nucleo, double prioridade,
                                               const QString& siglaDestino)
    : nucleo_(nucleo), siglaDestino_(siglaDestino)
{
    db::SqlStatement consulta(nucleo_.conexao(), kMotivos);
    consulta.setParameterType(QStringLiteral("prioridade"), db::FieldType::Float);
    consulta.setParameter(QStringLiteral("prioridade"), prioridade);
    consulta.execute();
    while (consulta.next())
        motivos_.push_back({consulta.value(QStringLiteral("SIGLA")).toString(),
                            consulta.value(QStringLiteral("DESCRICAO")).toString()});
}

// Works in two passes: first it collects the sides, then it asks one question per side and reason
// pair. With 2 sides and 3 reasons, kMotivoDesclassifica runs 6 times and gives at most 6 rows.
std::vector<AnomaliaMotivo> MotivoDesclassificacao::planeja(db::Connection& conexao,
                                                            const MotivosEscolhidos& motivos,
                                                            const ContextoMotivo& contexto)
{
    struct Lado
    {
        QVariant registro;
        QString banda;
    };
    std::vector<Lado> lados;
    {
        // The DUAL branch always adds the context's own record and band, so the side being saved
        // counts even before it is stored at the address; DISTINCT drops it when a stored side
        // already matches.
        db::SqlStatement registros(conexao, kRegistrosCamara);
        registros.setParameterType(QStringLiteral("data_abate"), db::FieldType::DateTime);
        registros.setParameterType(QStringLiteral("id_endereco_almoxarifado"), db::FieldType::Float);
        // startOfDay turns the date into a DateTime at midnight so it matches the DateTime
        // parameter type set above.
        registros.setParameter(QStringLiteral("data_abate"), contexto.dataAbate.startOfDay());
        registros.setParameter(QStringLiteral("id_endereco_almoxarifado"), contexto.endereco);
        registros.setParameter(QStringLiteral("id_registro_abate"), contexto.registro);
        registros.setParameter(QStringLiteral("banda"), contexto.banda);
        registros.execute();
        while (registros.next())
            lados.push_back({registros.value(0), registros.value(1).toString()});
    }

    std::vector<AnomaliaMotivo> linhas;
    // One prepared statement serves every pair; only ID_REGISTRO_ABATE needs an explicit type, and
    // it is set once before the loop.
    db::SqlStatement aplica(conexao, kMotivoDesclassifica);
    aplica.setParameterType(QStringLiteral("ID_REGISTRO_ABATE"), db::FieldType::Float);
    for (const Lado& lado : lados) {
        for (const QString& sigla : motivos.siglas) {
            aplica.setParameter(QStringLiteral("sigla_destino"), motivos.siglaDestino);
            aplica.setParameter(QStringLiteral("sigla_motivo"), sigla);
            aplica.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), lado.registro);
            aplica.setParameter(QStringLiteral("BANDA"), lado.banda);
            // The query answers no row when the reason is inactive, is not linked to the
            // destination, or already has an anomaly row for this record and band, so no pair is
            // written twice.
            aplica.execute();
            // A pair counts only when a row exists and its flag is exactly 1; a flag of 0 or no
            // row skips it.
            const bool desclassifica = aplica.next() && aplica.value(0).toInt() == 1;
            // Closed each time so the next execute with new parameters starts from a fresh cursor.
            aplica.close();
            if (desclassifica)
                linhas.push_back({lado.registro, lado.banda, sigla});
        }
    }
    return linhas;
}

int MotivoDesclassificacao::grava(db::Connection& conexao, const MotivosEscolhidos& motivos,
                                  const ContextoMotivo& contexto)
{
    // Plans again on the caller's connection so the rows reflect the database as the caller's
    // transaction sees it, not what Ok saw earlier.
    const std::vector<AnomaliaMotivo> linhas = planeja(conexao, motivos, contexto);
    db::SqlStatement anomalia(conexao, kAnomalia);
    anomalia.setParameterType(QStringLiteral("ID_REGISTRO_ABATE"), db::FieldType::Float);
    anomalia.setParameterType(QStringLiteral("PONTO_CONTROLE"), db::FieldType::String);
    for (const AnomaliaMotivo& linha : linhas) {
        anomalia.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), linha.registro);
        anomalia.setParameter(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), linha.sigla);
        // The control point is bound explicitly as "FIN", which makes the NVL default in kAnomalia
        // unused on this path.
        anomalia.setParameter(QStringLiteral("PONTO_CONTROLE"), QStringLiteral("FIN"));
        anomalia.setParameter(QStringLiteral("BANDA"), linha.banda);
        anomalia.execute();
    }
    // The count equals the planned rows, since each one is inserted exactly once; zero when
    // nothing applied.
    return static_cast<int>(linhas.size());
}

MotivoDesclassificacao::ResultadoOk MotivoDesclassificacao::Ok(const QList<int>& marcados,
                                                               const ContextoMotivo& contexto)
{
    // Positions outside motivos_ are skipped silently, so a non-empty tick list can still leave
    // escolha.siglas empty.
    MotivosEscolhidos escolha{siglaDestino_, {}};
    for (const int posicao : marcados)
        if (posicao >= 0 && posicao < static_cast<int>(motivos_.size()))
            escolha.siglas << motivos_[static_cast<size_t>(posicao)].sigla;
    // Only an empty tick list gives the notice; ticks that are all out of range fall through to
    // the confirmation question instead.
    if (marcados.isEmpty()) {
        nucleo_.ExibeMensagem(QStringLiteral("Selecione ao menos um motivo de desclassificação."), 0);
        return ResultadoOk::NenhumMarcado;
    }
    // Gravado needs at least one planned row; vOK and escolhidos_ change only here, so a later
    // failed OK keeps the earlier choice.
    if (!escolha.siglas.isEmpty() && !planeja(nucleo_.conexao(), escolha, contexto).empty()) {
        vOK = true;
        escolhidos_ = std::move(escolha);
        return ResultadoOk::Gravado;
    }
    // The question goes through nucleo_.operador, the seam that raises an error for a question
    // while a transaction counts as open there, so Ok must run outside one.
    const bool outro = nucleo_.operador.askConfirmation(
        QStringLiteral("Carcaça não foi rebaixada para a procedência de origem ") + contexto.siglaCamara +
        QStringLiteral(", deseja informar outro motivo ? "));
    return outro ? ResultadoOk::OutroMotivo : ResultadoOk::Desistiu;
}

} // namespace mirvo::station
