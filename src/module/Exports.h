#pragma once

// The module's outside surface as a host resolves it by name (C linkage). The error of the last call, if
// any, is read with LastErrorText: exceptions never cross into the host.
namespace mirvo::module {

// DBSyncXE(ignored, ignored, connection text in the workstation's ANSI code page)
using DBSyncXEFunction = void (*)(void* ignored1, void* ignored2, const char* connectionText);
// SetEmpresa(company code)
using SetEmpresaFunction = void (*)(double company);
// Ex_F_ClassificacaoFinal(ignored, modal)
using ExFClassificacaoFinalFunction = void (*)(void* ignored, bool modal);
// LibExit()
using LibExitFunction = void (*)();
// LastErrorText(): UTF-8 text of the error of the last export call; "" when it succeeded. Valid until the
// next call into the module.
using LastErrorTextFunction = const char* (*)();

inline constexpr const char* kDBSyncXE = "DBSyncXE";
inline constexpr const char* kSetEmpresa = "SetEmpresa";
inline constexpr const char* kExFClassificacaoFinal = "Ex_F_ClassificacaoFinal";
inline constexpr const char* kLibExit = "LibExit";
inline constexpr const char* kLastErrorText = "LastErrorText";

} // namespace mirvo::module
