// Linked with one layer of the library whole and the layers below it: the
// link fails if the layer refers to anything above it.
int main() { return 0; }
