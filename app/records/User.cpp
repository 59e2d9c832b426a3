/*
 * Reads and writes user rows of the table "users" on the calling thread's connection. The default
 * constructor loads the row of DEFAULT_USER, or falls back to built-in defaults when there is no
 * row or no database. save inserts a new row or updates an existing one, refresh reloads fields,
 * and the loaders build users from whole rows. A file-wide current user id stops that user from
 * being deleted.
 */
#include "app/records/User.h"

#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/RecordText.h"
#include "app/shell/PasswordHash.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

// The default user's password on a new device, stored only as its hash.
const char kDefaultPassword[] = "8061";

// Null until setCurrentUserId is called. While it is null, Delete does not guard any user.
QString currentUser;

}  // namespace

// Fixing the id here makes the lookup below fetch the DEFAULT_USER row.
User::User() : userId(QStringLiteral("DEFAULT_USER"))
{
    // The application's default user is made before the main window's
    // start-up check: a database that cannot be reached leaves the built-in
    // defaults, and that check then offers a new database.
    try {
        // Both isDatabase and refresh can throw from the connection check; the catch sends that
        // case to the built-in defaults.
        if (isDatabase()) {
            // Overwrites name, password, names and active; createdOn stays as it was.
            refresh();
            // Databases of older devices hold it in the clear.
            if (password == QLatin1String(kDefaultPassword))
                password = PasswordHash::create(password);
            return;
        }
    } catch (const QueryFailedException &) {
    }
    // Reached when the row is missing, when the check failed quietly, or when a
    // QueryFailedException was caught.
    userName = QStringLiteral("DEFAULT_USER_NAME");
    password = PasswordHash::create(QLatin1String(kDefaultPassword));
    firstName = QStringLiteral("Default");
    lastName = QStringLiteral("User");
    active = true;
}

// Passwords are compared as stored text, so a clear-text copy and a hashed copy of the same user
// differ.
bool User::operator==(const User &other) const
{
    return userId == other.userId && userName == other.userName && password == other.password
        && createdOn == other.createdOn && firstName == other.firstName
        && lastName == other.lastName && active == other.active;
}

void User::setCurrentUserId(const QString &id)
{
    currentUser = id;
}

QString User::currentUserId()
{
    return currentUser;
}

// Also returns false on a quiet failure or a failed, logged select; save then tries an insert.
bool User::isDatabase() const
{
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("SELECT user_id from users WHERE user_id = :user_id"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":user_id"), userId);
    return QuilmarkDatabase::execLogged(*query, "User::isDatabase") && query->next();
}

bool User::save()
{
    // Update also returns false when no row matched the id.
    if (isDatabase())
        return Update();
    // Null fields bind NULL here because the insert does not use textOrEmpty. created_on is not
    // bound.
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "INSERT into users ( user_id, user_name, pass_word, first_name, last_name, active ) "
        "VALUES ( :user_id, :user_name, :pass_word, :first_name, :last_name, :active )"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":user_id"), userId);
    query->bindValue(QStringLiteral(":user_name"), userName);
    query->bindValue(QStringLiteral(":pass_word"), password);
    query->bindValue(QStringLiteral(":first_name"), firstName);
    query->bindValue(QStringLiteral(":last_name"), lastName);
    query->bindValue(QStringLiteral(":active"), active ? 1 : 0);
    return QuilmarkDatabase::execLogged(*query, "User::save");
}

bool User::Update()
{
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "UPDATE users SET user_name = :user_name, pass_word = :pass_word, "
        "created_on = COALESCE(:created_on, created_on), first_name = :first_name, "
        "last_name = :last_name, active = :active WHERE user_id = :user_id"));
    if (!query)
        return false;
    // textOrEmpty writes unset fields as empty text instead of NULL.
    query->bindValue(QStringLiteral(":user_name"), textOrEmpty(userName));
    query->bindValue(QStringLiteral(":pass_word"), textOrEmpty(password));
    query->bindValue(QStringLiteral(":created_on"), createdOn);
    query->bindValue(QStringLiteral(":first_name"), textOrEmpty(firstName));
    query->bindValue(QStringLiteral(":last_name"), textOrEmpty(lastName));
    query->bindValue(QStringLiteral(":active"), active ? QStringLiteral("1") : QStringLiteral("0"));
    query->bindValue(QStringLiteral(":user_id"), userId);
    // False when the id no longer matches a row, even though the statement ran.
    return QuilmarkDatabase::execLogged(*query, "User::Update") && query->numRowsAffected() > 0;
}

void User::refresh()
{
    // A missing row leaves every field unchanged and raises no error.
    if (!isDatabase())
        return;
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "SELECT user_name, pass_word, first_name, last_name, active FROM users WHERE user_id = :user_id"));
    if (!query)
        return;
    query->bindValue(QStringLiteral(":user_id"), userId);
    // Runs without execLogged, so a failure throws instead of going to the log.
    if (!query->exec())
        throw QueryFailedException(QStringLiteral("Cannot execute query while refreshing user ")
                                   + query->lastError().text());
    // The row existed at the check but is gone now.
    if (!query->next())
        throw QueryFailedException(QStringLiteral("Did not find user with user id '") + userId
                                   + QStringLiteral("' after checking for the user in the database")
                                   + query->lastError().text());
    userName = query->value(0).toString();
    password = query->value(1).toString();
    firstName = query->value(2).toString();
    lastName = query->value(3).toString();
    // A stored 1 or "1" reads as true.
    active = query->value(4).toBool();
}

bool User::Delete()
{
    // Refuses to delete the current user, with no database access.
    if (!currentUser.isNull() && userId == currentUser)
        return false;
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("DELETE FROM users WHERE user_id = :user_id"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":user_id"), userId);
    // True even when no row matched, since only the success of the statement counts.
    return QuilmarkDatabase::execLogged(*query, "User::Delete");
}

namespace {

// Reads by position, so the columns of "users" must come in the order user_id, user_name,
// pass_word, created_on, first_name, last_name, active.
User *userFromRow(User *user, const QSqlQuery &query)
{
    user->userId = query.value(0).toString();
    user->userName = query.value(1).toString();
    user->password = query.value(2).toString();
    user->createdOn = query.value(3).toString();
    user->firstName = query.value(4).toString();
    user->lastName = query.value(5).toString();
    user->active = query.value(6).toBool();
    return user;
}

}  // namespace

// The caller owns the returned User. nullptr on a quiet failure, a failed select, or an unknown
// id.
User *User::LoadById(const QString &id)
{
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("SELECT * from users WHERE user_id = :user_id"));
    if (!query)
        return nullptr;
    query->bindValue(QStringLiteral(":user_id"), id);
    if (!QuilmarkDatabase::execLogged(*query, "User::LoadById") || !query->next())
        return nullptr;
    // Built with the Unfilled constructor, then every field is taken from the row.
    return userFromRow(new User(Unfilled()), *query);
}

// Returns an empty list on any failure, the same as when there are no users.
QList<User> User::LoadAll()
{
    QList<User> users;
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral("SELECT * from users"));
    if (!query)
        return users;
    if (!QuilmarkDatabase::execLogged(*query, "User::LoadAll"))
        return users;
    while (query->next()) {
        // Each row fills a stack User that is then copied into the list.
        User user{Unfilled()};
        users.append(*userFromRow(&user, *query));
    }
    return users;
}
