// Linked with the whole model library and nothing else, so that the link
// fails when a model file calls anything of the floor above it.
int main() { return 0; }
