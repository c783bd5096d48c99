// mirvo-demo: builds the demo plant (optionally with years of slaughter history) and shows how the engine
// runs the station's hottest statements.
//
//   mirvo-demo build --database sqlite:demo.db [--replace] [knobs...] [--history N]
//   mirvo-demo build --database postgresql://USER@HOST:PORT/DB --password-env VAR ...
//   mirvo-demo explain --database ... [--company N] [--output FILE]
//   mirvo-demo line --database ... [--intervalo-ms N] [--falhas N] [--semente N] [--balanca] [--dispositivo
//   P]

#include "DemoCommands.h"

#include "database/Errors.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mirvo-demo"));
    QTextStream err(stderr);
    try {
        return mirvo::demo::run(app.arguments());
    } catch (const mirvo::Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return 1;
}
