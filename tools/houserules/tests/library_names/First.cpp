// Returns the constant 1, with no input or state.
int first()
{
    return 1;
}
