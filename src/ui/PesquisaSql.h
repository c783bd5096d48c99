#pragma once

#include <QString>
#include <QStringList>

namespace mirvo::ui {

// pgSingle: the grid alone; pgWordSearch: the grid with the search bar.
enum pgStyle
{
    pgSingle = 0,
    pgWordSearch = 1,
};

// The marker lines of a search statement; the search condition and the sort line follow them.
inline const QString kClausulaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kClausulaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// The one parameter of a search condition: the operator's text is always bound, never written in.
inline const QString kParametroPesquisa = QStringLiteral("PESQUISA");

// The operators of the search bar, in the order of the list.
QStringList operadoresPesquisa();

// Case options of the search bar.
enum class CaixaPesquisa
{
    Maiusculas,
    Minusculas,
    Identico,
};

// The comparison part of a search condition and the value bound to it.
struct Comparacao
{
    QString texto; // "LIKE :PESQUISA", "= :PESQUISA", ...
    QString valor; // with the LIKE pattern characters of the operator
};

// "Contendo", "Iniciado", "Finalizado": LIKE with the pattern; any other entry compares with itself.
Comparacao Predicado(const QString& operador, const QString& valor);

// A column name in double quotes, inner double quotes doubled.
QString nomeEntreAspas(const QString& nome);

// The search condition line for a column (as the engine names it), the case option and the typed text.
struct CondicaoPesquisa
{
    QString linha; // "WHERE Upper("NOME") LIKE :PESQUISA"
    QString valor; // the bound value
};
CondicaoPesquisa condicaoPesquisa(const QString& coluna, CaixaPesquisa caixa, const QString& operador,
                                  const QString& texto);

// Statement line editing around the markers.
// Removes the lines after the WHERE marker up to the ORDER BY marker and puts `condicao` there (none
// when empty).
void trocaCondicao(QStringList& linhas, const QString& condicao);
// Removes everything from the ORDER BY marker on and puts the marker back with `ordem` (none when empty).
void trocaOrdem(QStringList& linhas, const QString& ordem);

} // namespace mirvo::ui
