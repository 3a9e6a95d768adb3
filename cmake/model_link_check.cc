// Linked with the whole model and nothing else, so that the link fails when
// a model file calls anything of the floor above it; and with one layer of
// the model and those below it, or one folder of the floor above with those
// below it and the model, so that it fails when a layer calls upward.
int main() { return 0; }
