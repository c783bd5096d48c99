// A printer port that goes away in the middle of the labels of a save, or a port file on a full disk: the
// save stays committed, the operator reads the port's failure naming the port, the record is not marked
// printed, and a second copy prints once the port is back.
#include "EstacaoEmFalha.h"
#include "LoopbackPrinter.h"

#include "support/PseudoTerminal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

using mirvo::station::DesfechoGravacao;
using mirvo::test::LoopbackPrinter;
using mirvo::test::PseudoTerminal;
using mirvo::test::TestEngine;
using mirvo::test::falhas::EstacaoEmFalha;

namespace {

// A raw printer on a loopback port with a printer's small input buffer, that takes the first bytes of a job
// and then dies: its socket closes with the rest unread and the sender gets a reset. (A printer that dies
// after the kernel took the whole job cannot be told from one that printed: the raw protocol acknowledges
// nothing.)
class ImpressoraQueMorre
{
public:
    ImpressoraQueMorre()
    {
        escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof(endereco);
        const int buffer = 4096;
        if (escuta_ < 0 || ::setsockopt(escuta_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer)) != 0 ||
            ::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), tamanho) != 0 ||
            ::listen(escuta_, 1) != 0 ||
            ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
            throw std::runtime_error("loopback listener");
        porta_ = ntohs(endereco.sin_port);
        tarefa_ = std::thread([this] {
            const int conexao = ::accept(escuta_, nullptr, nullptr);
            if (conexao < 0)
                return;
            char inicio[512];
            recebidos_ = ::recv(conexao, inicio, sizeof(inicio), 0);
            ::close(conexao);
        });
    }
    ~ImpressoraQueMorre() { termina(); }
    ImpressoraQueMorre(const ImpressoraQueMorre&) = delete;
    ImpressoraQueMorre& operator=(const ImpressoraQueMorre&) = delete;

    QString alvo() const { return QStringLiteral("127.0.0.1:%1").arg(porta_); }
    // Bytes the printer took before it died.
    ssize_t recebidos()
    {
        termina();
        return recebidos_;
    }

private:
    void termina()
    {
        if (!tarefa_.joinable())
            return;
        ::shutdown(escuta_, SHUT_RDWR);
        tarefa_.join();
        ::close(escuta_);
    }

    int escuta_ = -1;
    quint16 porta_ = 0;
    ssize_t recebidos_ = 0;
    std::thread tarefa_;
};

// Enough copies that the job is still being written when the port goes away: past a pseudo-terminal's
// buffer, and past what the loopback's socket buffers take at once.
constexpr int kCopiasDispositivo = 400;
constexpr int kCopiasRede = 4000;

class PortaImpressora : public EstacaoEmFalha
{
protected:
    // Saves badge 0015 band A with the labels going to `alvo`, which fails on the way; then a second copy
    // to `alvoDeVolta`, whose bytes `recebe` returns.
    void salvaComQueda(const QString& alvo, int copias, const QString& mensagem, const QString& alvoDeVolta,
                       const std::function<QByteArray()>& recebe)
    {
        apontaLpt1(alvo, copias);
        const auto inicio = std::chrono::steady_clock::now();

        EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);

        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3)) << "the port hung";
        EXPECT_EQ(textos(), QStringList{mensagem});
        ASSERT_EQ(operador().shown().size(), 1u);
        EXPECT_EQ(operador().shown()[0].fontSize, 12);
        EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
        EXPECT_EQ(impressao(15), QStringLiteral("IMPRIMIU=0;SEGUNDA_VIA=0"));
        EXPECT_FALSE(conexao().inTransaction());

        // The port is back: the second copy of the badge prints and counts as its first print.
        operador().clear();
        apontaLpt1(alvoDeVolta);
        const QString cracha = coluna(15, QStringLiteral("CRACHA")).toString();
        EXPECT_TRUE(etiquetas().SegundaVia(cracha, QString(), QStringLiteral("A")));
        EXPECT_TRUE(recebe().contains("CRACHA: " + cracha.toUtf8()));
        EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(impressao(15), QStringLiteral("IMPRIMIU=1;SEGUNDA_VIA=0"));
    }
};

TEST_P(PortaImpressora, DeviceHungUpMidPrint)
{
    PseudoTerminal dispositivo;
    std::thread desliga([&dispositivo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        dispositivo.hangUp();
    });
    const QString caminho = dispositivo.slavePath();
    salvaComQueda(caminho, kCopiasDispositivo,
                  QStringLiteral("Falha na porta de impressora LPT1 (%1): Input/output error").arg(caminho),
                  arquivo(QStringLiteral("volta.prn")),
                  [this] { return mirvo::test::readAll(arquivo(QStringLiteral("volta.prn"))); });
    desliga.join();
}

TEST_P(PortaImpressora, NetworkPrinterDiesMidPrint)
{
    ImpressoraQueMorre morre;
    LoopbackPrinter volta;
    salvaComQueda(
        morre.alvo(), kCopiasRede,
        QStringLiteral("Falha na porta de impressora LPT1 (%1): The remote host closed the connection")
            .arg(morre.alvo()),
        volta.target(), [&volta] { return volta.receiveJob(); });
    EXPECT_GT(morre.recebidos(), 0) << "the printer died before the job began";
}

TEST_P(PortaImpressora, PortFileOnAFullDisk)
{
    salvaComQueda(QStringLiteral("/dev/full"), 1,
                  QStringLiteral("Falha na porta de impressora LPT1 (/dev/full): No space left on device"),
                  arquivo(QStringLiteral("volta.prn")),
                  [this] { return mirvo::test::readAll(arquivo(QStringLiteral("volta.prn"))); });
}

INSTANTIATE_TEST_SUITE_P(SQLite, PortaImpressora, testing::Values(TestEngine::SQLite),
                         mirvo::test::engineName);

} // namespace
