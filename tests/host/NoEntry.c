// A loadable shared object without clap_entry.
int quorvel_host_lib_not_a_plugin(void)
{
  return 0;
}
