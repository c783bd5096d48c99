// The kernel's termios2 cannot share a translation unit with the C library's termios.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

extern "C" int ioctl(int descriptor, unsigned long request, ...);

namespace mirvo::test {

unsigned terminalBaudRate(int descriptor)
{
    struct termios2 t
    {
    };
    if (ioctl(descriptor, TCGETS2, &t) != 0)
        throw std::runtime_error(std::string("TCGETS2: ") + std::strerror(errno));
    return t.c_ospeed;
}

} // namespace mirvo::test
