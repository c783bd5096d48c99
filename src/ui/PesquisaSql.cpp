/*
 * Builds the search bar's WHERE condition and edits a statement kept as a list of lines around its
 * marker comments. condicaoPesquisa quotes the column and applies the chosen case to both the
 * column and the text. Predicado then turns the operator into a comparison against the single
 * bound parameter. trocaCondicao and trocaOrdem splice the condition and the sort line in after
 * their markers.
 */
#include "ui/PesquisaSql.h"

namespace mirvo::ui {

QStringList operadoresPesquisa()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

Comparacao Predicado(const QString& operador, const QString& valor)
{
    const QString like = QStringLiteral("LIKE :") + kParametroPesquisa;
    if (operador == QStringLiteral("Contendo"))
        return {like, QLatin1Char('%') + valor + QLatin1Char('%')};
    if (operador == QStringLiteral("Iniciado"))
        return {like, valor + QLatin1Char('%')};
    if (operador == QStringLiteral("Finalizado"))
        return {like, QLatin1Char('%') + valor};
    // Any other entry is written into the statement as given; only the value goes through the
    // parameter.
    return {operador + QStringLiteral(" :") + kParametroPesquisa, valor};
}

QString nomeEntreAspas(const QString& nome)
{
    QString doubled = nome;
    // Doubling is how SQL escapes a quote inside a quoted identifier: a"b becomes "a""b".
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

CondicaoPesquisa condicaoPesquisa(const QString& coluna, CaixaPesquisa caixa, const QString& operador,
                                  const QString& texto)
{
    QString expressao = nomeEntreAspas(coluna);
    QString valor = texto;
    switch (caixa) {
    case CaixaPesquisa::Maiusculas:
        expressao = QStringLiteral("Upper(") + expressao + QLatin1Char(')');
        valor = valor.toUpper();
        break;
    case CaixaPesquisa::Minusculas:
        expressao = QStringLiteral("Lower(") + expressao + QLatin1Char(')');
        valor = valor.toLower();
        break;
    case CaixaPesquisa::Identico:
        break;
    }
    // Trimming comes after the case change, so leading and trailing spaces never reach the bound
    // value or the LIKE pattern.
    const Comparacao comparacao = Predicado(operador, valor.trimmed());
    return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + comparacao.texto, comparacao.valor};
}

void trocaCondicao(QStringList& linhas, const QString& condicao)
{
    const qsizetype where = linhas.indexOf(kClausulaWhere);
    const qsizetype orderBy = linhas.indexOf(kClausulaOrderBy);
    // When ORDER BY is missing or comes before the WHERE marker, everything after the WHERE marker
    // up to the end of the list is replaced.
    const qsizetype fim = orderBy > where ? orderBy : linhas.size();
    if (where < 0)
        return;
    // The marker itself is removed and put back, so every line between it and the ORDER BY marker
    // is dropped. An empty condition leaves just the marker.
    linhas.remove(where, fim - where);
    linhas.insert(where, kClausulaWhere);
    if (!condicao.isEmpty())
        linhas.insert(where + 1, condicao);
}

void trocaOrdem(QStringList& linhas, const QString& ordem)
{
    const qsizetype orderBy = linhas.indexOf(kClausulaOrderBy);
    // Everything from the marker on is dropped. Without a marker the list is kept as it is, and
    // the marker is appended at the end.
    if (orderBy >= 0)
        linhas.remove(orderBy, linhas.size() - orderBy);
    linhas.append(kClausulaOrderBy);
    if (!ordem.isEmpty())
        linhas.append(ordem);
}

} // namespace mirvo::ui
