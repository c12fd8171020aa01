#include <cstdio>

int main()
{
    std::fprintf(stderr, "usage: tarvo-cli COMMAND ...\n");
    return 2;
}
