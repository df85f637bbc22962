// In the sample folder, listed in no target.
int Unlisted()
{
  return 2;
}
