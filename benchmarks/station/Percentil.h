#pragma once

#include <algorithm>
#include <vector>

namespace mirvo::bench {

// The value below which a share p (0 to 1) of the samples lie, nearest rank.
inline double percentil(std::vector<double> valores, double p)
{
    if (valores.empty())
        return 0;
    std::sort(valores.begin(), valores.end());
    const auto indice = static_cast<size_t>(p * static_cast<double>(valores.size() - 1) + 0.5);
    return valores[std::min(indice, valores.size() - 1)];
}

} // namespace mirvo::bench
