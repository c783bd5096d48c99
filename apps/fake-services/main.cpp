// Loopback stand-ins of the traceability and grading web APIs.
//
//   fake-services [--port N] [--grading-port N] [--script FILE] [--record FILE]
//
// Listens on 127.0.0.1 only; the defaults are the ports the demo plant's integration rows point at
// (18480 and 18481), port 0 takes a free port and a grading port of -1 opens no second listener. Prints
// "traceability PORT" and "grading PORT", then "ready", and serves until SIGTERM or SIGINT. Both
// listeners serve every route.
#include "FakeServices.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Installed, the program has another name; messages use the one it was started by.
std::string programName(const char* argv0)
{
    return std::filesystem::path(argv0).filename().string();
}

void usage(std::ostream& out, const std::string& name)
{
    out << "Uso: " << name << " [--port N] [--grading-port N] [--script ARQUIVO] [--record ARQUIVO]\n\n"
        << "Serve em 127.0.0.1 as APIs web de rastreabilidade e de classificação automática da planta de\n"
        << "demonstração, até SIGTERM ou SIGINT.\n\n"
        << "  --port N           porta da rastreabilidade (padrão 18480; 0: uma porta livre)\n"
        << "  --grading-port N   porta da classificação automática (padrão 18481; -1: nenhuma)\n"
        << "  --script ARQUIVO   roteiro JSON de credenciais, tabela de classificação e falhas por recurso,\n"
        << "                     lido de novo a cada requisição\n"
        << "  --record ARQUIVO   acrescenta cada requisição recebida como uma linha JSON\n"
        << "  --help             mostra esta ajuda\n\n"
        << "Escreve \"traceability PORTA\", \"grading PORTA\" e \"ready\" quando está pronto.\n";
}

} // namespace

int main(int argc, char** argv)
{
    int port = 18480;
    int gradingPort = 18481;
    std::string script;
    std::string record;
    const std::string program = programName(argv[0]);
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--help") {
            usage(std::cout, program);
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << program << ": option " << option << " needs a value\n";
            usage(std::cerr, program);
            return 2;
        }
        const std::string value = argv[i + 1];
        if (option == "--port")
            port = std::atoi(value.c_str());
        else if (option == "--grading-port")
            gradingPort = std::atoi(value.c_str());
        else if (option == "--script")
            script = value;
        else if (option == "--record")
            record = value;
        else {
            std::cerr << program << ": unknown option " << option << '\n';
            usage(std::cerr, program);
            return 2;
        }
    }

    // Signals are taken by the main thread alone, which then stops the listeners.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    fake::FakeServices services(script, record);
    std::vector<std::unique_ptr<httplib::Server>> servers;
    std::vector<std::thread> listeners;
    const auto start = [&](const char* name, int wanted) {
        auto server = std::make_unique<httplib::Server>();
        services.serve(*server);
        const int bound = wanted == 0 ? server->bind_to_any_port("127.0.0.1")
                                      : (server->bind_to_port("127.0.0.1", wanted) ? wanted : -1);
        if (bound < 0) {
            std::cerr << program << ": cannot listen on 127.0.0.1:" << wanted << '\n';
            std::exit(1);
        }
        std::cout << name << ' ' << bound << std::endl;
        listeners.emplace_back([s = server.get()] { s->listen_after_bind(); });
        servers.push_back(std::move(server));
    };
    start("traceability", port);
    if (gradingPort >= 0)
        start("grading", gradingPort);
    std::cout << "ready" << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    for (auto& server : servers)
        server->stop();
    for (auto& listener : listeners)
        listener.join();
    return 0;
}
