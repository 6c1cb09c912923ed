// SPDX-License-Identifier: MIT
#include <cstdio>
int main() { std::puts("trespass: the engine is being assembled"); return 0; }
