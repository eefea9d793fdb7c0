// Returns the constant 2, with no input or state.
int second()
{
    return 2;
}
