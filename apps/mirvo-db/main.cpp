// mirvo-db: creates, upgrades, checks and backs up the suite database of a plant, and creates the stations'
// login role on PostgreSQL.
//
//   mirvo-db init ENDERECO
//   mirvo-db upgrade ENDERECO
//   mirvo-db check ENDERECO [--papel NOME]
//   mirvo-db backup sqlite:CAMINHO DESTINO
//   mirvo-db grant-station ENDERECO PAPEL

#include "DbCommands.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mirvo-db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = mirvo::dbtool::run(app.arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
