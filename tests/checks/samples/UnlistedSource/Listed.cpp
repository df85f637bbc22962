// Listed in the sample folder's target.
int Listed()
{
  return 1;
}
