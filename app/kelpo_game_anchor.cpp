// Keeps the game library non-empty while its subsystems are being filled in.
namespace kelpo
{
int GameLibraryAnchor()
{
    return 0;
}
}  // namespace kelpo
