/*
 * Builds the simulated slaughter line from the database: it reads the day's unclassified halves
 * and every badge of the day, turns the pending halves into an ordered plan of barcode packets
 * with seeded misreads and repeats, and formats each send for printing. carcacasPendentes and
 * crachasDoDia both query REGISTRO_ABATE, bound to the same company and day through ligaDia.
 * planoLinha takes their results and builds its packets with pacoteCracha and pacoteGrava. Every
 * random draw of a plan, misread badges included, comes from one mt19937 seeded by the options.
 */
#include "LinhaSimulada.h"

#include "database/Connection.h"
#include "database/SqlStatement.h"

#include <random>

namespace mirvo::demo {

namespace {

// The stored badge is "badge/sequence"; the label carries the part before the slash.
QString crachaDaEtiqueta(const QString& armazenado)
{
    // Keeps the text before the first slash, so "0013/17" gives "0013"; a stored badge with no
    // slash comes back whole.
    return armazenado.section(QLatin1Char('/'), 0, 0);
}

// The date is bound as the start of that day, so DATA_ABATE is compared with a datetime at 00:00.
void ligaDia(db::SqlStatement& consulta, qint64 empresa, const QDate& dataAbate)
{
    consulta.setParameter(QStringLiteral("CODIGO_EMPRESA"), empresa);
    consulta.setParameter(QStringLiteral("DATA_ABATE"), dataAbate.startOfDay());
}

// A badge one digit away from the real one that names no carcass of the day; "0000" when every such
// badge exists.
QString crachaTrocado(const QString& cracha, const QSet<QString>& existentes, std::mt19937& sorteio)
{
    // Up to 40 tries; the isEmpty check keeps an empty badge off the modulo by its size below and
    // sends it straight to "0000".
    for (int tentativa = 0; tentativa < 40 && !cracha.isEmpty(); ++tentativa) {
        QString trocado = cracha;
        // Each try takes two draws, a position and then a digit, from the plan's shared generator,
        // so every retry shifts all later draws of the plan. Example: "0013", position 2, digit 7
        // gives "0073", which is kept when it differs from "0013" and is not a badge of the day.
        const auto posicao = static_cast<qsizetype>(sorteio() % static_cast<quint32>(cracha.size()));
        const int digito = static_cast<int>(sorteio() % 10);
        trocado[posicao] = QLatin1Char(static_cast<char>('0' + digito));
        if (trocado != cracha && !existentes.contains(trocado))
            return trocado;
    }
    return QStringLiteral("0000");
}

} // namespace

std::vector<MeiaCarcaca> carcacasPendentes(db::Connection& conexao, qint64 empresa, const QDate& dataAbate,
                                           bool porBanda)
{
    db::SqlStatement consulta(
        conexao, QStringLiteral("SELECT CRACHA, SEQUENCIA_ABATE, ID_LOTE_ABATE, NVL(CLASSIFICADO, 0) A, "
                                "NVL(CLASSIFICADO_BANDA_B, 0) B FROM MIRVO_PEC.REGISTRO_ABATE "
                                "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND DATA_ABATE = :DATA_ABATE "
                                "AND (NVL(CLASSIFICADO, 0) = 0 OR NVL(CLASSIFICADO_BANDA_B, 0) = 0) "
                                "ORDER BY SEQUENCIA_ABATE"));
    ligaDia(consulta, empresa, dataAbate);
    consulta.execute();
    std::vector<MeiaCarcaca> pendentes;
    while (consulta.next()) {
        MeiaCarcaca meia{crachaDaEtiqueta(consulta.value(QStringLiteral("CRACHA")).toString()),
                         consulta.value(QStringLiteral("SEQUENCIA_ABATE")).toInt(),
                         consulta.value(QStringLiteral("ID_LOTE_ABATE")).toLongLong(),
                         {}};
        const bool aClassificada = consulta.value(QStringLiteral("A")).toInt() != 0;
        const bool bClassificada = consulta.value(QStringLiteral("B")).toInt() != 0;
        // A whole-carcass plant lists a carcass once, as "AB", and only while neither band is
        // classified; a carcass with one band done is skipped.
        if (!porBanda) {
            if (!aClassificada && !bClassificada) {
                meia.banda = QStringLiteral("AB");
                pendentes.push_back(meia);
            }
            continue;
        }
        // Band-wise, each unclassified band is its own entry, A before B; meia is copied on each
        // push_back, so setting banda to "B" does not change the "A" entry already stored.
        if (!aClassificada) {
            meia.banda = QStringLiteral("A");
            pendentes.push_back(meia);
        }
        if (!bClassificada) {
            meia.banda = QStringLiteral("B");
            pendentes.push_back(meia);
        }
    }
    return pendentes;
}

QSet<QString> crachasDoDia(db::Connection& conexao, qint64 empresa, const QDate& dataAbate)
{
    db::SqlStatement consulta(
        conexao, QStringLiteral("SELECT CRACHA FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = "
                                ":CODIGO_EMPRESA AND DATA_ABATE = :DATA_ABATE"));
    ligaDia(consulta, empresa, dataAbate);
    consulta.execute();
    QSet<QString> crachas;
    // Stored badges are cut to their label part so the set compares directly with the
    // four-character badges crachaTrocado builds.
    while (consulta.next())
        crachas.insert(crachaDaEtiqueta(consulta.value(QStringLiteral("CRACHA")).toString()));
    return crachas;
}

QByteArray pacoteCracha(const QString& cracha, const QDate& dataAbate, const QString& banda)
{
    // Example: "0013" on 17/12/2026 with band "A" gives "001317122026A\r"; band "AB" adds no
    // letter.
    QString codigo = cracha + dataAbate.toString(QStringLiteral("ddMMyyyy"));
    if (banda == QLatin1String("A") || banda == QLatin1String("B"))
        codigo += banda;
    return codigo.toLatin1() + '\r';
}

QByteArray pacoteComando(const QString& codigo, const QString& chave)
{
    // pacoteComando("F9") gives "AF9\r"; an empty key adds nothing.
    return (QStringLiteral("A") + codigo + chave).toLatin1() + '\r';
}

QByteArray pacoteGrava()
{
    return pacoteComando(QStringLiteral("F9"));
}

std::vector<EnvioLinha> planoLinha(const std::vector<MeiaCarcaca>& pendentes, const QDate& dataAbate,
                                   const QSet<QString>& crachasExistentes, const OpcoesLinha& opcoes)
{
    // mt19937's sequence is fixed by the standard, so a seed gives the same line everywhere.
    std::mt19937 sorteio(opcoes.semente);
    const auto sorteia = [&sorteio, &opcoes] {
        // With falhas at 0 or below, nothing is drawn and the generator does not advance; with 5,
        // a draw of 0 to 4 out of 100 is a hit.
        return opcoes.falhas > 0 && static_cast<int>(sorteio() % 100) < opcoes.falhas;
    };
    const auto leitura = [&](const MeiaCarcaca& meia, EnvioLinha::Tipo tipo, const QString& cracha) {
        EnvioLinha envio{tipo, meia, {pacoteCracha(cracha, dataAbate, meia.banda)}};
        // Only a proper read gets the save code when the station does not save on the read;
        // misreads and repeats carry the barcode alone.
        if (tipo == EnvioLinha::Tipo::Leitura && !opcoes.salvaNaLeitura)
            envio.pacotes.append(pacoteGrava());
        return envio;
    };

    std::vector<EnvioLinha> plano;
    for (std::size_t i = 0; i < pendentes.size(); ++i) {
        const MeiaCarcaca& meia = pendentes[i];
        // Both draws are taken for every half, in this order and before any misread badge is
        // drawn, so the first half still consumes a repeat draw that it cannot use.
        const bool falha = sorteia();
        const bool repete = sorteia();
        // Per half the order is a misread, then a repeat of the previous half, then the real read.
        if (falha)
            plano.push_back(leitura(meia, EnvioLinha::Tipo::Falha,
                                    crachaTrocado(meia.cracha, crachasExistentes, sorteio)));
        // A repeated label is read only once its own half has gone through.
        if (repete && i > 0)
            plano.push_back(leitura(pendentes[i - 1], EnvioLinha::Tipo::Repetida, pendentes[i - 1].cracha));
        plano.push_back(leitura(meia, EnvioLinha::Tipo::Leitura, meia.cracha));
    }
    return plano;
}

QString descricaoEnvio(const EnvioLinha& envio)
{
    // Indexed by the enum's value, so this order must match Tipo: Leitura, Falha, Repetida.
    static const char* const tipos[] = {"lida", "leitura falha", "repetida"};
    QStringList pacotes;
    for (const QByteArray& pacote : envio.pacotes)
        pacotes << QString::fromLatin1(pacote).trimmed();
    // Badge, band padded to two characters, sequence right-aligned in four, the packets trimmed of
    // their CR and joined by spaces, then the type word.
    return QStringLiteral("%1 %2 seq %3  %4  %5")
        .arg(envio.carcaca.cracha, envio.carcaca.banda.leftJustified(2))
        .arg(envio.carcaca.sequencia, 4)
        .arg(pacotes.join(QLatin1Char(' ')), QLatin1String(tipos[static_cast<int>(envio.tipo)]));
}

} // namespace mirvo::demo
