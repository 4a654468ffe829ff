// The program that precompiles the headers the test programs share (cmake/VeltraLayer.cmake): it is
// built for its precompiled header only and never run.
int main() { return 0; }
