/*
 * Turns ^BC field data into Code 128 symbol characters and then into bar modules, following the
 * printer's own choice of subsets rather than an optimiser's. modoN and modoU feed characters and
 * digit pairs into a Montagem, which records the start code, subset changes, data values and the
 * human-readable text; its fecha appends the check value and stop. modulosCode128 then expands
 * those values into bars through kPadroes. Modes A and D skip this path: textoAutomatico strips
 * the invocation codes and hands plain text to codifica, so zint does the packing.
 */
#include "labels/previa/Code128Zpl.h"

#include <array>

namespace mirvo::labels::previa {

namespace {

// Widths of bar, space, bar, … of each symbol character (ISO/IEC 15417, table 1); 106 is the stop. zint
// (2.11, the distribution's) cannot be told which subset to use, so the printer's own choice of symbol
// characters is drawn from this table.
constexpr std::array<const char*, 107> kPadroes{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

enum class Subconjunto
{
    A,
    B,
    C,
};

// Symbol character values shared by all subsets: 98 shift, 99 to 101 change to C, B and A, 102
// FNC1, 103 start A, 106 stop.
constexpr int kShift = 98;
constexpr int kCodigoC = 99;
constexpr int kCodigoB = 100;
constexpr int kCodigoA = 101;
constexpr int kFnc1 = 102;
constexpr int kInicioA = 103;
constexpr int kParada = 106;

// The value of a character in subset A or B; -1 when the subset has no such character.
int valorEm(Subconjunto s, char16_t c)
{
    // Subset A holds control characters and 32..95, and subset B holds 32..127; both value a
    // printable character at its code minus 32. Example: 'A' (65) is 33 in either, NUL (0) is 64
    // in A, and 'a' (97) is -1 in A.
    if (s == Subconjunto::A) {
        if (c < 32)
            return c + 64;
        return c <= 95 ? c - 32 : -1;
    }
    return c >= 32 && c <= 127 ? c - 32 : -1;
}

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int mudancaPara(Subconjunto s)
{
    switch (s) {
    case Subconjunto::A:
        return kCodigoA;
    case Subconjunto::B:
        return kCodigoB;
    case Subconjunto::C:
        return kCodigoC;
    }
    return kCodigoB;
}

// Collects symbol character values in order, together with the legend. Its current subset decides
// how later characters are valued, so muda must come before the characters of the new subset.
class Montagem
{
public:
    explicit Montagem(Subconjunto inicio) : atual_(inicio)
    {
        // Start A, B and C are 103, 104 and 105, in the same order as the enumerators.
        valores_.push_back(kInicioA + static_cast<int>(inicio));
    }

    void muda(Subconjunto s)
    {
        // Asking for the subset already in use emits nothing, so repeated invocation codes cost no
        // symbol characters.
        if (s != atual_) {
            valores_.push_back(mudancaPara(s));
            atual_ = s;
        }
    }

    Subconjunto atual() const { return atual_; }
    void valor(int v) { valores_.push_back(v); }

    void caractere(QChar c, bool trocado)
    {
        Subconjunto s = atual_;
        // A shift values only this one character in the other of A and B.
        if (trocado)
            s = s == Subconjunto::A ? Subconjunto::B : Subconjunto::A;
        const int v = valorEm(s, c.unicode());
        // A character its subset lacks is left out, as the printer leaves it out.
        if (v >= 0) {
            valores_.push_back(v);
            legenda_ += c;
        }
    }

    void par(QChar a, QChar b)
    {
        // Two digits become one subset C value: '4' and '7' give 47.
        valores_.push_back((a.unicode() - u'0') * 10 + (b.unicode() - u'0'));
        legenda_ += a;
        legenda_ += b;
    }

    // Adds legend text with no value, for values pushed through valor.
    void legenda(QChar c) { legenda_ += c; }

    ValoresCode128 fecha()
    {
        // The start value has weight 1 and the value at position i has weight i. Example: start B
        // (104) then 'A' (33) gives 104 + 33 = 137, and 137 % 103 = 34. The check value never
        // enters the legend.
        int soma = valores_.front();
        for (size_t i = 1; i < valores_.size(); ++i)
            soma += static_cast<int>(i) * valores_[i];
        valores_.push_back(soma % 103);
        valores_.push_back(kParada);
        return {std::move(valores_), std::move(legenda_)};
    }

private:
    Subconjunto atual_;
    std::vector<int> valores_;
    QString legenda_;
};

ValoresCode128 modoN(const QString& dados)
{
    qsizetype i = 0;
    Subconjunto inicio = Subconjunto::B;
    // >9, >: or >; at the very start choose the start code and are consumed; anywhere else they
    // are subset changes handled in the loop.
    if (dados.size() >= 2 && dados.at(0) == QLatin1Char('>')) {
        const QChar c = dados.at(1);
        if (c == QLatin1Char('9') || c == QLatin1Char(':') || c == QLatin1Char(';')) {
            inicio = c == QLatin1Char('9')   ? Subconjunto::A
                     : c == QLatin1Char(':') ? Subconjunto::B
                                             : Subconjunto::C;
            i = 2;
        }
    }
    Montagem m(inicio);
    bool trocado = false;
    while (i < dados.size()) {
        const QChar c = dados.at(i);
        // A '>' as the last character has no code after it and is encoded as data.
        if (c == QLatin1Char('>') && i + 1 < dados.size()) {
            const char codigo = dados.at(i + 1).toLatin1();
            i += 2;
            switch (codigo) {
            case '<': // the characters ZPL keeps for itself: ^, > and ~
                // 62, 30 and 94 are the subset A/B values of '^', '>' and '~', each its character
                // code minus 32.
                m.valor(62);
                m.legenda(QLatin1Char('^'));
                continue;
            case '0':
                m.valor(30);
                m.legenda(QLatin1Char('>'));
                continue;
            case '=':
                m.valor(94);
                m.legenda(QLatin1Char('~'));
                continue;
            case '1':
            case '2':
            case '3':
                // >1, >2 and >3 push 95, 96 and 97 with no legend character.
                m.valor(95 + codigo - '1');
                continue;
            case '4':
                m.valor(kShift);
                // The next data character consumes the shift and resets trocado.
                trocado = true;
                continue;
            case '5':
            case ';':
                m.muda(Subconjunto::C);
                continue;
            case '6':
                // In subset B the same symbol character is FNC4.
                if (m.atual() == Subconjunto::B)
                    m.valor(kCodigoB);
                m.muda(Subconjunto::B);
                continue;
            case ':':
                m.muda(Subconjunto::B);
                continue;
            case '7':
                // As in case 6: in subset A value 101 is FNC4, pushed before the change, which
                // then emits nothing.
                if (m.atual() == Subconjunto::A)
                    m.valor(kCodigoA);
                m.muda(Subconjunto::A);
                continue;
            case '9':
                m.muda(Subconjunto::A);
                continue;
            case '8':
                m.valor(kFnc1);
                continue;
            default:
                // i now points at the character after '>', so the '>' itself is neither encoded
                // nor added to the legend.
                i -= 1; // a plain ">": the next character is data
                break;
            }
        }
        // In subset C only two digits in a row form a value. Once it changes to B, the encoding
        // stays in B until another invocation code.
        if (m.atual() == Subconjunto::C) {
            if (i + 1 < dados.size() && digito(dados.at(i)) && digito(dados.at(i + 1))) {
                m.par(dados.at(i), dados.at(i + 1));
                i += 2;
                continue;
            }
            // An odd digit or a letter cannot be a pair: it goes in subset B.
            m.muda(Subconjunto::B);
        }
        // A character the current subset lacks vanishes from both the values and the legend.
        m.caractere(dados.at(i), trocado);
        trocado = false;
        ++i;
    }
    return m.fecha();
}

// 19 digits (cut or padded with zeros on the right) and their modulo-10 check digit, behind FNC1.
ValoresCode128 modoU(const QString& dados)
{
    // Non-digits are dropped. Example: "1" becomes a 1 followed by 18 zeros. Counting from the
    // right, its '1' sits at index 18, which is even, so its weight is 3; the sum is 3 and the
    // check digit is (10 - 3) % 10 = 7.
    QString digitos;
    for (const QChar c : dados)
        if (digito(c))
            digitos += c;
    digitos = digitos.left(19).leftJustified(19, QLatin1Char('0'));
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i)
        soma += (digitos.at(digitos.size() - 1 - i).unicode() - u'0') * (i % 2 == 0 ? 3 : 1);
    digitos += QChar(u'0' + (10 - soma % 10) % 10);
    // The 20 digits make ten subset C pairs after start C and FNC1.
    Montagem m(Subconjunto::C);
    m.valor(kFnc1);
    for (qsizetype i = 0; i + 1 < digitos.size(); i += 2)
        m.par(digitos.at(i), digitos.at(i + 1));
    return m.fecha();
}

// Automatic packing reads the data as text: the start codes go, the kept characters are what they stand for.
QByteArray textoAutomatico(const QString& dados)
{
    QString texto;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        // Only ><, >0 and >= become characters. >1 to >9, >: and >; are dropped together with
        // their '>', and any other '>' stays as text.
        if (dados.at(i) == QLatin1Char('>') && i + 1 < dados.size()) {
            const QChar c = dados.at(i + 1);
            const QString kept = QStringLiteral("<0=");
            if (kept.contains(c) || QStringLiteral("123456789:;").contains(c)) {
                if (kept.contains(c))
                    texto += QStringLiteral("^>~").at(kept.indexOf(c));
                ++i;
                continue;
            }
        }
        texto += dados.at(i);
    }
    return texto.toUtf8();
}

} // namespace

ValoresCode128 valoresCode128(const QString& dados, QChar modo)
{
    // Any mode other than U, in either case, reads as N, including A and D when this is called
    // directly.
    return modo.toUpper() == QLatin1Char('U') ? modoU(dados) : modoN(dados);
}

std::vector<bool> modulosCode128(const std::vector<int>& valores)
{
    std::vector<bool> modulos;
    for (const int v : valores) {
        // Values outside the table's 0..106 add no modules.
        if (v < 0 || v >= static_cast<int>(kPadroes.size()))
            continue;
        // Each pattern starts with a bar. Each width digit adds that many modules of the current
        // colour before the colour flips.
        bool barra = true;
        for (const char* larguras = kPadroes[static_cast<size_t>(v)]; *larguras; ++larguras) {
            modulos.insert(modulos.end(), static_cast<size_t>(*larguras - '0'), barra);
            barra = !barra;
        }
    }
    return modulos;
}

Simbolo simboloCode128(const QString& dados, QChar modo)
{
    // Modes A and D go to zint as text. Every other mode is built here and yields a single row of
    // modules.
    switch (modo.toUpper().toLatin1()) {
    case 'A':
        return codifica(Simbologia::Code128, textoAutomatico(dados));
    case 'D':
        return codifica(Simbologia::Gs1_128, textoAutomatico(dados));
    default:
        break;
    }
    const ValoresCode128 v = valoresCode128(dados, modo);
    Simbolo s;
    s.linhas.push_back(modulosCode128(v.valores));
    s.legenda = v.legenda;
    return s;
}

} // namespace mirvo::labels::previa
