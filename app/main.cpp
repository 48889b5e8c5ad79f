// Returns 0 at once, with no setup and no work.
int main() {}
