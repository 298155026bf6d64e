#include <cstdio>

int main()
{
    std::puts("kelpo: the game client is being built; nothing to play yet.");
    return 0;
}
