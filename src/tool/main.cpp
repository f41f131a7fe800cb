#include <cstdio>

int main()
{
    std::fputs("Velmo_wrapper\n", stdout);
    return 0;
}
