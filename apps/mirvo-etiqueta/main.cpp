// Turns what a printer port received (a port file) into PNG pictures of its labels.
#include "labels/previa/PreviaEtiquetas.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

using namespace mirvo::labels::previa;

int main(int argc, char** argv)
{
    // Pictures need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Desenha as etiquetas de um arquivo de porta de impressora (ZPL ou layout de exportação) em PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("arquivo recebido pela porta"));
    const QCommandLineOption saida(QStringLiteral("saida"),
                                   QStringLiteral("pasta das imagens (padrão: a do arquivo)"),
                                   QStringLiteral("PASTA"));
    const QCommandLineOption pontos(
        QStringLiteral("pontos-por-mm"),
        QStringLiteral("resolução da impressora: 8 (203 dpi), 12 (300 dpi) ou 24"), QStringLiteral("N"),
        QStringLiteral("8"));
    parser.addOption(saida);
    parser.addOption(pontos);
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Anything but exactly one file prints the help and exits with 2, the same code a bad
    // resolution gets; read and write failures exit with 1.
    if (parser.positionalArguments().size() != 1) {
        err << parser.helpText();
        return 2;
    }
    bool ok = false;
    const int pontosPorMm = parser.value(pontos).toInt(&ok);
    // The accepted resolutions are 6, 8, 12 and 24 dots per millimetre; when the option is absent,
    // the default "8" is used.
    if (!ok || (pontosPorMm != 6 && pontosPorMm != 8 && pontosPorMm != 12 && pontosPorMm != 24)) {
        err << QStringLiteral("Resolução inválida: %1 (use 6, 8, 12 ou 24).\n").arg(parser.value(pontos));
        return 2;
    }
    const QString caminho = parser.positionalArguments().constFirst();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Não foi possível ler %1: %2\n").arg(caminho, arquivo.errorString());
        return 1;
    }
    const std::vector<Previa> previas = previaDosBytes(arquivo.readAll(), pontosPorMm);
    if (previas.empty()) {
        err << QStringLiteral("%1 não tem etiquetas.\n").arg(caminho);
        return 1;
    }
    const QFileInfo info(caminho);
    // Without --saida, the images go to the input file's absolute folder; mkpath(".") creates the
    // folder and any missing parents.
    const QDir pasta(parser.isSet(saida) ? parser.value(saida) : info.absolutePath());
    if (!pasta.mkpath(QStringLiteral("."))) {
        err << QStringLiteral("Não foi possível criar a pasta %1\n").arg(pasta.path());
        return 1;
    }
    for (size_t i = 0; i < previas.size(); ++i) {
        // Images are numbered from 1 after the input's name without its last suffix, so
        // "porta.txt" gives "porta-1.png", "porta-2.png" and so on.
        const QString nome =
            pasta.filePath(QStringLiteral("%1-%2.png").arg(info.completeBaseName()).arg(i + 1));
        // The first failed save stops the run with 1, and images already written stay on disk.
        if (!previas[i].imagem.save(nome, "PNG")) {
            err << QStringLiteral("Não foi possível gravar %1\n").arg(nome);
            return 1;
        }
        out << nome;
        // Each saved path is printed, with its copy count when above one and the elements left
        // undrawn, if any.
        if (previas[i].copias > 1)
            out << QStringLiteral(" (%1 cópias)").arg(previas[i].copias);
        if (!previas[i].naoDesenhados.isEmpty())
            out << QStringLiteral(" — não desenhado: ")
                << previas[i].naoDesenhados.join(QStringLiteral(", "));
        out << '\n';
    }
    return 0;
}
