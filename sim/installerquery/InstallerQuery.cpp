// Stand-in for the installer database's related-products query that installed-copy detection
// runs. InstallerQuery UPGRADECODE prints the product codes that the installer database relates
// to the upgrade code, one a line, each line ending in CR LF as the database's own answer does.
//
// The database is read from the registry store: the related product codes are the value names
// of "HKEY_LOCAL_MACHINE\SOFTWARE\Classes\Installer\UpgradeCodes\<UPGRADECODE>" (the codes as
// written, compared without regard to case). An upgrade code that nothing registered has no
// related products: nothing is printed.
//
// The code is the one argument, made of hexadecimal digits, hyphens and braces only; it never
// reaches a command interpreter. Exit codes: 0 answered, 1 the answer could not be written,
// 2 no code or not a code.

#include <cctype>
#include <cstdio>
#include <string>

#include "registry/RegistryStore.h"

namespace {

constexpr const char* kUpgradeCodesKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Installer\\UpgradeCodes";

bool IsInstallerCode(const std::string& kCode) {
  if (kCode.empty()) return false;
  for (const unsigned char kChar : kCode) {
    if (!std::isxdigit(kChar) && kChar != '-' && kChar != '{' && kChar != '}') return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !IsInstallerCode(argv[1])) {
    std::fprintf(stderr, "usage: InstallerQuery UPGRADECODE (hexadecimal digits, hyphens and braces)\n");
    return 2;
  }
  const platform::RegistryStore kStore;
  const std::string kKey = std::string(kUpgradeCodesKey) + "\\" + argv[1];
  for (const std::string& kProduct : kStore.ValueNames(kKey, platform::RegistryStore::View::k64)) {
    // The key's default value names no product.
    if (!kProduct.empty()) std::printf("%s\r\n", kProduct.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
