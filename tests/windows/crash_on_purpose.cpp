// Dereferences a null pointer through a volatile, so that the compiler
// cannot see the crash coming and leave it out.
int main()
{
    int* volatile nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
