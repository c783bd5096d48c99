#pragma once

#include <QByteArray>

// The Qt application a target that draws or handles widgets needs, made once on the offscreen platform.
// Kept until the process ends: the fuzzer leaves through exit(), whose handlers run after Qt's own clean-up
// and would tear the application down a second time.
template <typename Aplicacao> Aplicacao& aplicacaoQt()
{
    static int argc = 1;
    static char nome[] = "fuzz";
    static char* argv[] = {nome, nullptr};
    static const bool plataforma = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)plataforma;
    static Aplicacao* const app = new Aplicacao(argc, argv);
    return *app;
}
