#pragma once

// Read-only access to files embedded by cmrc_add_resource_library().
//
//   CMRC_DECLARE(my_resources);
//   auto fs = cmrc::my_resources::get_filesystem();
//   cmrc::file f = fs.open("folder/name.txt");   // bytes in [f.begin(), f.end())
//   for (auto &&e : fs.iterate_directory("folder")) e.filename();
//
// Paths use '/' and are relative to the library's WHENCE folder; leading and
// trailing slashes are ignored, "" is the root. Opening or listing a path the
// library does not hold throws std::system_error with
// std::errc::no_such_file_or_directory and the path as its text.
//
// Everything is immutable after the library's first get_filesystem() call,
// so any thread may read it.

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace cmrc
{
class file
{
  public:
    using iterator = char const *;
    using const_iterator = iterator;

    file() = default;
    file(iterator begin, iterator end) : begin_(begin), end_(end) {}

    iterator begin() const noexcept { return begin_; }
    iterator cbegin() const noexcept { return begin_; }
    iterator end() const noexcept { return end_; }
    iterator cend() const noexcept { return end_; }
    std::size_t size() const noexcept { return static_cast<std::size_t>(end_ - begin_); }

  private:
    iterator begin_{nullptr};
    iterator end_{nullptr};
};

namespace detail
{
// One embedded file as the generated table lists it.
struct resource
{
    char const *path;
    unsigned char const *data;
    std::size_t size;
};

// A file or a folder of the tree built from the table.
struct node
{
    resource const *file{nullptr}; // null for a folder
    std::map<std::string, std::unique_ptr<node>> children;
};

inline std::string normalise(std::string_view path)
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::string out;
    out.reserve(path.size());
    // Collapse repeated separators so "a//b" names the same entry as "a/b".
    for (char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out.push_back(c);
    return out;
}

// The folder tree of one resource library, built once from its table.
class index
{
  public:
    index(resource const *table, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            insert(table[i]);
    }

    index(index const &) = delete;
    index &operator=(index const &) = delete;

    // The node at path, or null.
    node const *find(std::string_view path) const
    {
        auto norm = normalise(path);
        node const *at = &root_;
        std::string_view rest = norm;
        while (!rest.empty())
        {
            auto slash = rest.find('/');
            auto part = rest.substr(0, slash);
            auto it = at->children.find(std::string(part));
            if (it == at->children.end())
                return nullptr;
            at = it->second.get();
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        return at;
    }

  private:
    void insert(resource const &r)
    {
        auto norm = normalise(r.path);
        node *at = &root_;
        std::string_view rest = norm;
        while (!rest.empty())
        {
            auto slash = rest.find('/');
            auto &child = at->children[std::string(rest.substr(0, slash))];
            if (!child)
                child = std::make_unique<node>();
            at = child.get();
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        at->file = &r;
    }

    node root_;
};

[[noreturn]] inline void throwMissing(std::string_view path)
{
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                            std::string(path));
}
} // namespace detail

class directory_entry
{
  public:
    directory_entry(std::string name, detail::node const *n) : name_(std::move(name)), node_(n) {}

    std::string const &filename() const noexcept { return name_; }
    bool is_file() const noexcept { return node_->file != nullptr; }
    bool is_directory() const noexcept { return node_->file == nullptr; }

  private:
    std::string name_;
    detail::node const *node_;
};

// The entries of one folder, in byte order of their names.
class directory_iterator
{
    using base = std::map<std::string, std::unique_ptr<detail::node>>::const_iterator;

  public:
    using value_type = directory_entry;
    using difference_type = std::ptrdiff_t;
    using reference = directory_entry;
    using pointer = void;
    using iterator_category = std::input_iterator_tag;

    directory_iterator() = default;
    directory_iterator(base it, base end) : it_(it), end_(end) {}

    directory_entry operator*() const { return directory_entry(it_->first, it_->second.get()); }
    directory_iterator &operator++()
    {
        ++it_;
        return *this;
    }
    directory_iterator operator++(int)
    {
        auto was = *this;
        ++it_;
        return was;
    }
    bool operator==(directory_iterator const &o) const { return it_ == o.it_; }
    bool operator!=(directory_iterator const &o) const { return it_ != o.it_; }

    directory_iterator begin() const { return *this; }
    directory_iterator end() const { return directory_iterator(end_, end_); }

  private:
    base it_{};
    base end_{};
};

class embedded_filesystem
{
  public:
    explicit embedded_filesystem(detail::index const &idx) : index_(&idx) {}

    bool exists(std::string const &path) const { return index_->find(path) != nullptr; }

    bool is_file(std::string const &path) const
    {
        auto n = index_->find(path);
        return n && n->file;
    }

    bool is_directory(std::string const &path) const
    {
        auto n = index_->find(path);
        return n && !n->file;
    }

    file open(std::string const &path) const
    {
        auto n = index_->find(path);
        if (!n || !n->file)
            detail::throwMissing(path);
        auto begin = reinterpret_cast<char const *>(n->file->data);
        return file(begin, begin + n->file->size);
    }

    directory_iterator iterate_directory(std::string const &path) const
    {
        auto n = index_->find(path);
        if (!n || n->file)
            detail::throwMissing(path);
        return directory_iterator(n->children.begin(), n->children.end());
    }

  private:
    detail::index const *index_;
};
} // namespace cmrc

// Declares the accessor of the resource library built with NAMESPACE ns.
#define CMRC_DECLARE(ns)                                                                           \
    namespace cmrc::ns                                                                             \
    {                                                                                              \
    embedded_filesystem get_filesystem();                                                          \
    }
