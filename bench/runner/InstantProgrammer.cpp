// A programmer that ends at once, so a run costs only its start and its wait.
int main() { return 0; }
