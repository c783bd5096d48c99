#pragma once

#include <QImage>

namespace mirvo::test {

// A dot the printer would burn: dark in the drawn picture.
inline bool preto(const QImage& imagem, int x, int y)
{
    return qGray(imagem.pixel(x, y)) < 128;
}

} // namespace mirvo::test
